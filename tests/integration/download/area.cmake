# Download workers on their threads against a loopback server (cpp-httplib); run under TSan too.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
list(APPEND AREA_LABELS threaded)
