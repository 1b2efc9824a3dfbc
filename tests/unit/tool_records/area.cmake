# The tool's record and list tables, driven through the tool's own verb code on tables of the
# test's own.
target_sources(${AREA} PRIVATE
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/command/Command.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/verbs/Describe.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/output/Json.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/output/JsonForms.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/records/Lists.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/records/Records.cpp
  ${CMAKE_SOURCE_DIR}/tools/phonesetting/records/Description.cpp)
