// CPhoneSetting::GetBalance: checks the caller's record and hands the query to the balance
// worker (remote/Balance), reporting the balance it last fetched.
#include "frame/LayoutChecks.h"
#include "platform/runtime.h"
#include "remote/Balance.h"
#include "settings/PhoneSetting.h"

PS_LAYOUT_SIZE(BALANCE_STR, 132);
PS_LAYOUT_FIELD(BALANCE_STR, balance, 0, 4);
PS_LAYOUT_FIELD(BALANCE_STR, server, 4, 64);
PS_LAYOUT_FIELD(BALANCE_STR, pin, 68, 64);

int CPhoneSetting::GetBalance(BALANCE_STR* data) {
  if (data == nullptr) {
    rl_log_err("%s failed, input is NULL.", "GetBalance");
    return -1;
  }
  if (rl_str_isempty(data->server) == 1 || rl_str_isempty(data->pin) == 1) return -1;
  char url[ps::kBalanceUrlSize];
  if (ps::BalanceQueryUrl(data->server, sizeof(data->server), data->pin, sizeof(data->pin), url,
                          "GetBalance") != 0)
    return -1;
  if (CreatBalanceThread(url) != 0) {
    rl_log_err("%s: Create thread failed!", "GetBalance");
    return -1;
  }
  data->balance = __atomic_load_n(&g_account_balance, __ATOMIC_SEQ_CST);
  return 0;
}
