# The key-number mapping and the decimal readers are internal: the test links the objects.
set(AREA_LINKS_OBJECTS ON)
