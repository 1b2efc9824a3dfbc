# The sweep runs the tool through a launcher of its own that arms one fault in the store's VFS
# before the verbs' module (and with it the store) is loaded.
add_executable(store_fault_launcher ${CMAKE_CURRENT_LIST_DIR}/launcher/FaultLauncher.cpp)
target_link_libraries(store_fault_launcher PRIVATE phonehost ${CMAKE_DL_LIBS})
target_compile_definitions(store_fault_launcher PRIVATE
  PS_TOOL_MODULE_PATH="$<TARGET_FILE:phonesetting_verbs>")
add_dependencies(store_fault_launcher phonesetting_verbs phonehost_modules)
add_dependencies(${AREA} store_fault_launcher)
target_compile_definitions(${AREA} PRIVATE
  PS_FAULT_LAUNCHER="$<TARGET_FILE:store_fault_launcher>")
# Under qemu-user a test cannot start another target binary: the sweep says it is skipped.
if(CMAKE_CROSSCOMPILING)
  target_compile_definitions(${AREA} PRIVATE PS_CROSS_BUILD)
endif()
