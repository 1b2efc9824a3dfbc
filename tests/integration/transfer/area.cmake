# The transfer service against HTTP servers on 127.0.0.1 (cpp-httplib, from Debian, and a
# plain-socket keep-alive server).
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
target_link_libraries(${AREA} PRIVATE PkgConfig::HTTPLIB)
# The redirect guard's address test calls into the transfer module itself; the set-up test
# asks libcurl.
target_link_libraries(${AREA} PRIVATE phonehost_transfer PkgConfig::CURL)
# Kept connections are closed by a reaper thread: run under TSan too.
list(APPEND AREA_LABELS threaded)
