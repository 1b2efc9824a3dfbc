# The autop, balance and xml verbs against HTTP servers on 127.0.0.1 (cpp-httplib). The xml
# verbs use the XML browser's one fixed page file, as the library's own tests of it do.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL set_tests_properties [[${AREA}]] PROPERTIES RESOURCE_LOCK remote_xml_page_file)")
# Across checkouts as well: the binary holds a lock for the page file for its whole run.
target_sources(${AREA} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/page_file/PageFileTurn.cpp)
