# The tool's walk over the coming changes, built from the tool's own source.
target_sources(${AREA} PRIVATE ${CMAKE_SOURCE_DIR}/tools/phonesetting/schedules/ScheduleTimes.cpp)
