# The library's objects: the test stands in front of two platform calls (ForcedResults.h).
set(AREA_LINKS_OBJECTS ON)
target_link_libraries(${AREA} PRIVATE ${CMAKE_DL_LIBS})
