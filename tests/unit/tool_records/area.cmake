# The tool's record and list tables, driven through the tool's own verb code on tables of the
# test's own.
target_sources(${AREA} PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/Command.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/Describe.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/Json.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/JsonForms.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/Lists.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/Records.cpp)
