# Under qemu-user a test cannot start another target binary: the loop-mounted case is skipped.
if(CMAKE_CROSSCOMPILING)
  target_compile_definitions(${AREA} PRIVATE PS_CROSS_BUILD)
endif()
