# Every record verb of the tool beside the library's own getters: what `describe` reads from
# the item rows against the store calls the getter makes (the host's call journal). The
# tool's objects are linked in (no entry point is called).
target_link_libraries(${AREA} PRIVATE phonesetting_objects ${CMAKE_DL_LIBS})
