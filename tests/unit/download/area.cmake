# Download list logic on real transfers: a loopback server (cpp-httplib) and worker threads.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
list(APPEND AREA_LABELS threaded)
