# The shell's history test drives the tool on a pseudo-terminal (forkpty); it needs the tool
# built with line editing.
target_link_libraries(${AREA} PRIVATE util)
if(LIBEDIT_FOUND)
  target_compile_definitions(${AREA} PRIVATE PS_TOOL_EDITS_LINES=1)
endif()
