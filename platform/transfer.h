// Remote-file transfer, all blocking; http and https only.
// Implemented by host/transfer/ (download_file.cpp, download_memory.cpp, redirect.cpp).
#ifndef PLATFORM_TRANSFER_H
#define PLATFORM_TRANSFER_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Passed by value; every caller fills it with 10000 and 3.
typedef struct RFO_OPTIONS_T {
  int32_t timeout_ms;  // time-out of the whole transfer
  int32_t retries;     // further tries after a failed connection
} RFO_OPTIONS_T;

// What rfo_download_to_memory received. The text is terminated; the service keeps it until
// the next call from the same thread.
typedef struct RFO_MEMORY_T {
  char* data;
  int32_t length;
} RFO_MEMORY_T;

// -1 on failure (the target is then untouched); else the file at `path` holds the body.
// A body larger than `max_size` (when non-zero) fails.
int rfo_download_to_file(const char* url, const char* path, RFO_OPTIONS_T options,
                         int max_size);
int rfo_download_to_memory(const char* url, RFO_MEMORY_T* result, RFO_OPTIONS_T options,
                           int max_size);
// -1 on failure; 4 when the server asks for authentication; 0 when the answer was stored in
// configuration item (16, 128).
int rfo_get_redirect_url(const char* url);

#ifdef __cplusplus
}
#endif

#endif
