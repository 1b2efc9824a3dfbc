# The installed SDK and its Debian packages.
#
# Components, one Debian package each:
#   runtime  libphonesetting1     the library (its versioned file and SONAME link)
#   dev      libphonesetting-dev  headers, the .so link, CMake package and pkg-config file
#   host     libphonehost1        the development host, its modules, data, headers, .pc file
#   tool     phonesetting         the tool, its manual page and bash completion
# The host's and the tool's own install rules land in their components through
# CMAKE_INSTALL_DEFAULT_COMPONENT_NAME, set around their add_subdirectory.
include(CMakePackageConfigHelpers)

set(PS_LIBRARY_SONAME libPhoneSetting.so.${PROJECT_VERSION_MAJOR})
set(PS_LIBRARY_FILE libPhoneSetting.so.${PROJECT_VERSION})
set(PS_HOST_SONAME libphonehost.so.${PROJECT_VERSION_MAJOR})
set(PS_HOST_FILE libphonehost.so.${PROJECT_VERSION})
set(PS_PC_DEFINITIONS "")
set(PS_PC_REQUIRES "")
if(PJPROJECT_FOUND)
  set(PS_PC_DEFINITIONS "-DPS_HAVE_PJPROJECT=1")
  set(PS_PC_REQUIRES "Requires: libpjproject")
endif()

set(PS_CMAKE_DIR lib/cmake/PhoneSetting)
configure_file(${CMAKE_CURRENT_LIST_DIR}/PhoneSettingConfig.cmake.in
               ${CMAKE_BINARY_DIR}/sdk/PhoneSettingConfig.cmake @ONLY)
# Same major version: a consumer built for 1.x takes any 1.y, never 2.0.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/sdk/PhoneSettingConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
configure_file(${CMAKE_CURRENT_LIST_DIR}/phonesetting.pc.in
               ${CMAKE_BINARY_DIR}/sdk/phonesetting.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/phonehost.pc.in ${CMAKE_BINARY_DIR}/sdk/phonehost.pc @ONLY)

install(FILES ${CMAKE_BINARY_DIR}/sdk/PhoneSettingConfig.cmake
              ${CMAKE_BINARY_DIR}/sdk/PhoneSettingConfigVersion.cmake
        DESTINATION ${PS_CMAKE_DIR} COMPONENT dev)
install(FILES ${CMAKE_BINARY_DIR}/sdk/phonesetting.pc DESTINATION lib/pkgconfig COMPONENT dev)
install(FILES ${CMAKE_BINARY_DIR}/sdk/phonehost.pc DESTINATION lib/pkgconfig COMPONENT host)

# The development host's API, in a tree of its own beside the library's (its headers name
# the library's records as "platform/...").
set(PS_HOST_PUBLIC_HEADERS
  host/phonehost.h host/bus.h host/call_journal.h host/devctrl.h host/pjlib.h host/reset.h
  host/runtime.h host/store.h host/transfer.h host/xml_pages.h host/record_list.h
  host/doorkeys.h host/schedules.h host/holidays.h host/confirmed_apply.h)
foreach(header ${PS_HOST_PUBLIC_HEADERS})
  install(FILES ${CMAKE_SOURCE_DIR}/${header} DESTINATION include/phonehost/host COMPONENT host)
endforeach()

# The public headers, one a line, for the API reference and the interface dump
# (scripts/api-reference, scripts/abi-dump): new headers join them through the build's glob.
string(REPLACE ";" "\n" PS_PUBLIC_HEADER_LINES "${PS_PUBLIC_HEADERS}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/sdk/public_headers.txt
     CONTENT "${PS_PUBLIC_HEADER_LINES}\n")
# The host's, likewise, for the check of the tool's includes (scripts/check-tool-includes).
string(REPLACE ";" "\n" PS_HOST_PUBLIC_HEADER_LINES "${PS_HOST_PUBLIC_HEADERS}")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/sdk/host_public_headers.txt
     CONTENT "${PS_HOST_PUBLIC_HEADER_LINES}\n")

# A cross build cannot run the tool natively to write its manual page and completion: it runs
# it under the emulator instead, so that the device's tool package carries them too.
if(CMAKE_CROSSCOMPILING AND CMAKE_CROSSCOMPILING_EMULATOR AND NOT TARGET phonesetting_docs)
  set(PS_TOOL_DOCS ${CMAKE_BINARY_DIR}/sdk/phonesetting.1 ${CMAKE_BINARY_DIR}/sdk/phonesetting.bash)
  set(PS_TOOL_RUN ${CMAKE_COMMAND} -E env PHONESETTING_STORE=memory PHONESETTING_LOG=none
      ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:phonesetting>)
  add_custom_command(
    OUTPUT ${PS_TOOL_DOCS}
    COMMAND sh -c "\"$0\" \"$@\" --man > phonesetting.1" ${PS_TOOL_RUN}
    COMMAND sh -c "\"$0\" \"$@\" completion bash > phonesetting.bash" ${PS_TOOL_RUN}
    DEPENDS phonesetting phonesetting_verbs phonehost_modules
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/sdk
    COMMENT "Writing the phonesetting manual page and bash completion under the emulator"
    VERBATIM)
  add_custom_target(phonesetting_docs_emulated ALL DEPENDS ${PS_TOOL_DOCS})
  install(FILES ${CMAKE_BINARY_DIR}/sdk/phonesetting.1 DESTINATION share/man/man1 COMPONENT tool)
  install(FILES ${CMAKE_BINARY_DIR}/sdk/phonesetting.bash
          DESTINATION share/bash-completion/completions RENAME phonesetting COMPONENT tool)
endif()
# Debian keeps manual pages compressed; gzip -n leaves no time stamp in them.
install(CODE "set(page \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/man/man1/phonesetting.1\")
  if(EXISTS \"\${page}\")
    execute_process(COMMAND gzip -9nf \"\${page}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"cannot compress \${page}\")
    endif()
  endif()" COMPONENT tool)

# Each package's copyright and changelog, as Debian requires of every package.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/changelog.in ${CMAKE_BINARY_DIR}/sdk/changelog
               @ONLY)
foreach(package libphonesetting1 libphonesetting-dev libphonehost1 phonesetting)
  if(package STREQUAL libphonesetting1)
    set(component runtime)
  elseif(package STREQUAL libphonesetting-dev)
    set(component dev)
  elseif(package STREQUAL libphonehost1)
    set(component host)
  else()
    set(component tool)
  endif()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/copyright
          DESTINATION share/doc/${package} COMPONENT ${component})
  install(CODE "set(doc \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/doc/${package}\")
    file(MAKE_DIRECTORY \"\${doc}\")
    execute_process(COMMAND gzip -9nc \"${CMAKE_BINARY_DIR}/sdk/changelog\"
                    OUTPUT_FILE \"\${doc}/changelog.gz\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"cannot write \${doc}/changelog.gz\")
    endif()" COMPONENT ${component})
endforeach()

# Debian packages: `cpack -G DEB` in a build directory configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/sdk-check does so).
if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "arm-linux-gnueabihf")
  set(PS_DEB_ARCHITECTURE armhf)
elseif(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "x86_64-linux-gnu")
  set(PS_DEB_ARCHITECTURE amd64)
else()
  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE PS_DEB_ARCHITECTURE
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME phonesetting)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "libPhoneSetting developers <phonesetting@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev host tool)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${PS_DEB_ARCHITECTURE})
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Our own libraries come from our own packages (named in the Depends below), not from the system.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/host)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libphonesetting1)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libphonesetting-dev)
set(CPACK_DEBIAN_HOST_PACKAGE_NAME libphonehost1)
set(CPACK_DEBIAN_TOOL_PACKAGE_NAME phonesetting)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_HOST_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(PS_DEB_EXACT "(= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libphonesetting1 ${PS_DEB_EXACT}")
set(CPACK_DEBIAN_HOST_PACKAGE_DEPENDS "libphonesetting1 ${PS_DEB_EXACT}")
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS
    "libphonesetting1 ${PS_DEB_EXACT}, libphonehost1 ${PS_DEB_EXACT}")
# Synopsis, then the extended description (lines under 80 columns, as Debian wants). No
# CPACK_PACKAGE_DESCRIPTION_SUMMARY: CPack would put it before each synopsis.
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "settings access library of a SIP door phone
libPhoneSetting translates the typed settings records of a SIP door phone to
and from its configuration store, decides relay and card schedules and runs
background downloads.")
set(CPACK_DEBIAN_DEV_DESCRIPTION "settings access library of a SIP door phone - development files
Headers, CMake package and pkg-config file of libPhoneSetting.")
set(CPACK_DEBIAN_HOST_DESCRIPTION "development host of libPhoneSetting
Every platform service that libPhoneSetting calls (a configuration store on
SQLite, a message bus, the runtime, transfers), for development machines and
simulation, with its headers and pkg-config file.")
set(CPACK_DEBIAN_TOOL_DESCRIPTION "command-line tool for libPhoneSetting settings
Reads and writes every settings record, checks relay and card schedules, runs
downloads and watches change notices, on the development host.")

# The libraries' shlibs (any later 1.x satisfies a consumer) and the ldconfig trigger, in
# place of CPack's generated shlibs and its ldconfig calls in maintainer scripts.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
foreach(component runtime host)
  if(component STREQUAL runtime)
    set(PS_SHLIBS
        "libPhoneSetting ${PROJECT_VERSION_MAJOR} libphonesetting1 (>= ${PROJECT_VERSION})")
  else()
    set(PS_SHLIBS "libphonehost ${PROJECT_VERSION_MAJOR} libphonehost1 (>= ${PROJECT_VERSION})")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/sdk/deb-${component}/shlibs "${PS_SHLIBS}\n")
  file(WRITE ${CMAKE_BINARY_DIR}/sdk/deb-${component}/triggers "activate-noawait ldconfig\n")
  string(TOUPPER ${component} upper)
  set(CPACK_DEBIAN_${upper}_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/sdk/deb-${component}/shlibs
      ${CMAKE_BINARY_DIR}/sdk/deb-${component}/triggers)
endforeach()
include(CPack)
