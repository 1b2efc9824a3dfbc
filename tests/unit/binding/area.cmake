# The engine is internal to the library: the test links its objects.
set(AREA_LINKS_OBJECTS ON)
