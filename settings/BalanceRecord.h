// The record of CPhoneSetting::GetBalance: the balance server and PIN a caller asks with, and
// the balance it gets back.
#ifndef SETTINGS_BALANCERECORD_H
#define SETTINGS_BALANCERECORD_H

#include "platform/types.h"

// What CPhoneSetting::GetBalance asks with (server, PIN) and answers (the balance).
typedef struct BALANCE_STR {
  int32_t balance;  // out: the balance as last fetched
  char server[64];  // in: the balance server's host (port, path) as it goes into the URL
  char pin[64];     // in: the account's PIN, read up to its terminator
} BALANCE_STR;

#endif
