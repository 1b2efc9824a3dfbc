# The concurrency test here runs store calls from several threads: the TSan run picks it.
list(APPEND AREA_LABELS threaded)
