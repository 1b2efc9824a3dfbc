// Configuration store: values addressed by (section, item), saved per section.
// Implemented by host/store/cfg_calls.cpp.
#ifndef PLATFORM_STORE_H
#define PLATFORM_STORE_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Returns the stored integer, else the factory default, else `def`.
int cfg_get_int(int section, int item, int def);
// Fills `buf` with the stored text (else the factory default, else `def`), cut to size - 1
// bytes and always terminated when size > 0. Returns 0 when a value or default was copied.
int cfg_get_string(int section, int item, char* buf, int size, const char* def);
// Stores the value in the live area, visible at once to every process sharing the store.
int cfg_set_int(int section, int item, int value);
int cfg_set_string(int section, int item, const char* value);
// Makes section `section` durable: after a crash it comes back exactly as saved.
int cfg_save(int section);
int cfg_force_save(int section);
// Drops every stored value, so that the factory defaults answer again. 0 on success.
int cfg_reset_to_factory(void);

// Twins of cfg_get_string / cfg_set_string for section 17 (network) and 26 (preferences).
int network_get_string(int section, int item, char* buf, int size, const char* def);
int network_set_string(int section, int item, const char* value);
int setting_get_string(int section, int item, char* buf, int size, const char* def);
int setting_set_string(int section, int item, const char* value);

#ifdef __cplusplus
}
#endif

#endif
