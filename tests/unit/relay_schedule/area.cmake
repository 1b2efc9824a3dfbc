# The concurrency test here runs relay tests beside rebuilds: the TSan run picks it by label.
# One label only: gtest_discover_tests flattens a list-valued LABELS into separate words.
set(AREA_LABELS threaded)
