# One test takes a live file back to an older layout with SQLite itself.
target_link_libraries(${AREA} PRIVATE PkgConfig::SQLITE3)
