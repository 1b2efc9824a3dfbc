# The transfer service against HTTP servers on 127.0.0.1 (cpp-httplib, from Debian, and a
# plain-socket keep-alive server).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
# Kept connections are closed by a reaper thread: run under TSan too.
list(APPEND AREA_LABELS threaded)
