# Auto-provisioning bindings and the shared text replacement, reaching library internals.
set(AREA_LINKS_OBJECTS ON)
