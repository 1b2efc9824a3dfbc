# The concurrency test here runs relay tests beside rebuilds: the TSan run picks it by label.
list(APPEND AREA_LABELS threaded)
