// `balance ACCOUNT [--server S --pin P] [--wait]`: one poll of an account's balance, as a
// client makes it. The store keeps no balance server or PIN, so the tool keeps the last ones
// given per account for the rest of a `phonesetting shell` session.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "remote/Balance.h"
#include "settings/PhoneSetting.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Fields.h"

namespace {

const char kUsage[] = "usage: balance ACCOUNT [--server HOST[:PORT] --pin PIN] [--wait]";

struct Remembered {
  std::string server;
  std::string pin;
};
Remembered g_accounts[2];

bool Running() { return __atomic_load_n(&g_is_download_exist, __ATOMIC_SEQ_CST) != 0; }

int RunBalance(cli::Context& context, const cli::Args& given) {
  cli::Args args = given;
  bool wait = false;
  for (auto it = args.begin(); it != args.end();) {
    if (*it == "--wait") {
      wait = true;
      it = args.erase(it);
    } else {
      ++it;
    }
  }
  std::string server, pin;
  bool missing = false;
  bool has_server = cli::TakeOption(&args, "--server", &server, &missing);
  bool has_pin = cli::TakeOption(&args, "--pin", &pin, &missing);
  if (missing) return cli::BadUsage(context, "an option lacks its value; " + std::string(kUsage));
  int account = -1;
  if (args.size() != 1 || !cli::ParseInt(args[0], &account) || account < 0 || account > 1)
    return cli::BadUsage(context, kUsage);
  Remembered& remembered = g_accounts[account];
  if (has_server != has_pin)
    return cli::BadUsage(context, "--server and --pin go together");
  if (!has_server) {
    if (remembered.server.empty())
      return cli::BadUsage(context, "account " + std::to_string(account) +
                                        " has no balance server yet: give --server and --pin");
    server = remembered.server;
    pin = remembered.pin;
  }

  BALANCE_STR data;
  std::memset(&data, 0, sizeof(data));
  if (server.size() >= sizeof(data.server))
    return cli::BadUsage(context, "--server takes at most " + std::to_string(sizeof(data.server) - 1) +
                                      " characters");
  if (pin.size() >= sizeof(data.pin))
    return cli::BadUsage(context, "--pin takes at most " + std::to_string(sizeof(data.pin) - 1) +
                                      " characters");
  std::memcpy(data.server, server.data(), server.size());
  std::memcpy(data.pin, pin.data(), pin.size());
  if (CPhoneSetting::GetInstance()->GetBalance(&data) != 0)
    return cli::Failed(context, "the balance query was refused: the server must be HOST[:PORT] "
                                "and the PIN non-empty");
  remembered.server = server;
  remembered.pin = pin;

  int balance = data.balance;
  if (wait) {
    while (Running()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    balance = __atomic_load_n(&g_account_balance, __ATOMIC_SEQ_CST);
  }
  cli::Fields fields;
  fields.Int("account", account);
  fields.Text("server", server);
  fields.Int("balance", balance);
  fields.Text("query", Running() ? "running" : "ended");
  fields.Print(context);
  return cli::kDone;
}

}  // namespace

const cli::VerbInfo kBalanceVerb = {
    nullptr,
    nullptr,
    {{"", 1, ::cli::JsonForm::kDocument, false}},
    {"0"}};
PS_CLI_VERB("balance", "ACCOUNT [--server HOST[:PORT] --pin PIN] [--wait]",
            "poll an account's balance from its balance server", RunBalance, kBalanceVerb);
