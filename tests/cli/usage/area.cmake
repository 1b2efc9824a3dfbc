# Every verb runs here, `xml show` among them, which reads the XML browser's one fixed page file.
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL set_tests_properties [[${AREA}]] PROPERTIES RESOURCE_LOCK remote_xml_page_file)")
# The JSON forms test takes its lines from the verbs' own declarations: the tool's command
# table, compiled in (no entry point is called).
file(GLOB TOOL_VERB_SOURCES ${CMAKE_SOURCE_DIR}/tools/phonesetting/*/*.cpp)
list(FILTER TOOL_VERB_SOURCES EXCLUDE REGEX "/(launcher|edit)/[^/]*$")
target_sources(${AREA} PRIVATE ${TOOL_VERB_SOURCES})
target_link_libraries(${AREA} PRIVATE ${CMAKE_DL_LIBS})
# The examples test answers the examples' requests from a loopback server (cpp-httplib).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
