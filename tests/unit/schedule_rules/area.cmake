# The tool's reading of schedule rules, built from the tool's own source.
target_sources(${AREA} PRIVATE ${CMAKE_SOURCE_DIR}/tools/phonesetting/schedules/ScheduleRules.cpp)
