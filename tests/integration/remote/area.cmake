# Provisioning redirect, balance query and XML browser fetch against HTTP servers on 127.0.0.1
# (cpp-httplib), on their worker threads; run under TSan too. The XML browser's page file is
# one fixed path, shared with the tool's tests of it.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
set(AREA_LINKS_OBJECTS ON)
list(APPEND AREA_LABELS threaded)
cmake_language(EVAL CODE
  "cmake_language(DEFER CALL set_tests_properties [[${AREA}]] PROPERTIES RESOURCE_LOCK remote_xml_page_file)")
# Across checkouts as well: the binary holds a lock for the page file for its whole run.
target_sources(${AREA} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/page_file/PageFileTurn.cpp)
