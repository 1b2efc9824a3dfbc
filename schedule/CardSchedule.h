// CCardSchedule: whether a presented door key may pass now.
#ifndef SCHEDULE_CARDSCHEDULE_H
#define SCHEDULE_CARDSCHEDULE_H

#include "frame/Export.h"

class PS_EXPORT CCardSchedule {
 public:
  static CCardSchedule* instance;
  static CCardSchedule* GetInstance();
  static void ReleaseInstance();

  CCardSchedule() = default;
  virtual ~CCardSchedule();
};

#endif
