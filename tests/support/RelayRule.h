// A relay schedule rule from its type and texts, as the store's list hands it out.
#ifndef TESTS_SUPPORT_RELAYRULE_H
#define TESTS_SUPPORT_RELAYRULE_H

#include <string.h>

#include "schedule/RelaySchedule.h"

inline RELAY_SCHEDULE_T Rule(int type, const char* dates, const char* days, const char* window) {
  RELAY_SCHEDULE_T rule;
  memset(&rule, 0, sizeof(rule));
  rule.schedule_type = type;
  strncpy(rule.date_range, dates, sizeof(rule.date_range) - 1);
  strncpy(rule.week_days, days, sizeof(rule.week_days) - 1);
  strncpy(rule.time_range, window, sizeof(rule.time_range) - 1);
  return rule;
}

#endif
