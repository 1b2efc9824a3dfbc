// The account balance query: a balance server asked over HTTP on a detached worker, the answer
// kept in process-wide variables that CPhoneSetting::GetBalance reports.
#ifndef REMOTE_BALANCE_H
#define REMOTE_BALANCE_H

#include "frame/Export.h"
#include <stddef.h>

#include "platform/types.h"

// The balance of the last successful query; 0 again when a query for another URL starts.
PS_EXPORT extern int g_account_balance;
// The URL of the last query started. It holds the PIN: never log it.
PS_EXPORT extern char g_szLastUrl[256];
// 1 from the start of a query until its worker has ended, else 0.
PS_EXPORT extern int g_is_download_exist;

// Starts a query of `url` unless one is running; 0 then or when one runs, -1 for a null or
// over-long URL or a start that failed.
PS_EXPORT int CreatBalanceThread(const char* url);
// The worker's entry; `arg` is its own 256-byte copy of the URL, released when it ends.
PS_EXPORT int GetBalanceData_Thread(void* arg);

namespace ps {

// Room for a balance query URL, terminator included: the size of g_szLastUrl.
constexpr size_t kBalanceUrlSize = sizeof(g_szLastUrl);

// The query URL of a server (host, port and path as they go into the URL) and a PIN
// (percent-encoded), each read within its width. -1, after one error line naming
// `operation`, for a server holding '@', '?', '#', white space or a control character, or a
// URL that does not fit.
int BalanceQueryUrl(const char* server, size_t server_width, const char* pin, size_t pin_width,
                    char (&url)[kBalanceUrlSize], const char* operation);

// Workers started and not yet ended, with their pools (for tests).
int BalanceWorkersRunning();

}  // namespace ps

#endif
