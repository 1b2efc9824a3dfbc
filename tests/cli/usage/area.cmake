# Every verb runs here, `xml show` among them, which reads the XML browser's one fixed page file.
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL set_tests_properties [[${AREA}]] PROPERTIES RESOURCE_LOCK remote_xml_page_file)")
# The JSON forms and help tests take the verbs from the tool's own command table, linked in
# (no entry point is called).
target_link_libraries(${AREA} PRIVATE phonesetting_objects ${CMAKE_DL_LIBS})
# The examples test answers the examples' requests from a loopback server (cpp-httplib).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
# Across checkouts as well: the binary holds a lock for the page file for its whole run.
target_sources(${AREA} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/page_file/PageFileTurn.cpp)
