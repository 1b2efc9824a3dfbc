# The download verbs against a loopback HTTP server (cpp-httplib).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
target_link_libraries(${AREA} PRIVATE util)
