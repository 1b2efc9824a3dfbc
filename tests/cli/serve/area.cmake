# Plain HTTP against `phonesetting serve` on 127.0.0.1 (cpp-httplib's client).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
# The console serves on a pool of threads beside its bus listener: run under TSan too.
list(APPEND AREA_LABELS threaded)
