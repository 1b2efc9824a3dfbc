// Runtime services: logging, mutexes, clocks, files, commands, bounded strings and memory.
// Implemented by host/runtime/ (log.cpp, mutex.cpp, clock.cpp, files.cpp, command.cpp,
// strings.cpp).
#ifndef PLATFORM_RUNTIME_H
#define PLATFORM_RUNTIME_H

#include "platform/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// One log line at the given level; printf-style.
void rl_log_err(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rl_log_info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void rl_log_debug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The runtime's opaque mutex handle.
typedef struct rl_mutex rl_mutex;
// A non-recursive mutex; null when none could be made.
rl_mutex* rl_mutex_create(void);
// Lock, unlock and destroy a mutex from rl_mutex_create: 0, or -1 for a null handle or a
// failed call (destroying a mutex in use among them).
int rl_mutex_lock(rl_mutex* mutex);
int rl_mutex_unlock(rl_mutex* mutex);
int rl_mutex_destory(rl_mutex* mutex);

// The local time, as the library reads it.
typedef struct PARSED_TIME_T {
  int32_t week_day;  // 0 Sunday .. 6 Saturday
  int32_t day;       // 1 .. 31
  int32_t month;     // 0 .. 11
  int32_t year;      // four digits
  int32_t second;
  int32_t minute;
  int32_t hour;
  int32_t year_day;  // 0 .. 365
} PARSED_TIME_T;

// Fills `now` with the current local time. 0 on success, -1 for a null pointer.
int rl_get_parsedtime(PARSED_TIME_T* now);
// Seconds since the device started.
int rl_get_uptime_seconds(void);

// Runs a command line through the shell; `wait` and `quiet` as their names say.
int rl_system_ex(const char* command, int wait, int quiet);

// Non-zero when a file exists at `path`.
int rl_file_exists(const char* path);
// Size of the file at `path` in bytes; 0 when there is none.
int rl_file_size(const char* path);

// Releases a list node handed out by the store.
void rl_free(void* pointer);

// Unbounded copies, as strcpy and strncpy: the caller sizes `destination`.
char* rl_strcpy(char* destination, const char* source);
char* rl_strncpy(char* destination, const char* source, size_t count);
// Bounded copy and append: never write past `size` bytes, always terminate when size > 0.
// 0 when the whole source fitted, -1 when it was cut or an argument is null.
int rl_strcpy_s(char* destination, size_t size, const char* source);
int rl_strcat_s(char* destination, size_t size, const char* source);
// As strcmp, strlen and strstr, a null text read as empty (strstr: null for a null haystack).
int rl_strcmp(const char* a, const char* b);
size_t rl_strlen(const char* text);
char* rl_strstr(const char* haystack, const char* needle);
// 1 when the text is null or empty.
int rl_str_isempty(const char* text);
// Trims blanks at both ends, in place; returns `text`.
char* rl_strtrim(char* text);
// As memcpy and memset.
void* rl_memcpy(void* destination, const void* source, size_t count);
void* rl_memset(void* destination, int byte, size_t count);

#ifdef __cplusplus
}
#endif

#endif
