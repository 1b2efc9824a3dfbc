// CAutopSetting: provisioning items of section 16, staged custom parameters and the redirect
// service that names this device's provisioning server.
#include "remote/AutopSetting.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include "frame/LayoutChecks.h"
#include "frame/Singleton.h"
#include "common/UrlText.h"
#include "platform/devctrl.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/transfer.h"
#include "platform/urlcheck.h"
#include "remote/StrReplace.h"
#include "settings/tables/Binding.h"

PS_LAYOUT_SIZE(AUTOP_STR, 561);
PS_LAYOUT_FIELD(AUTOP_STR, server_url, 0, 256);
PS_LAYOUT_FIELD(AUTOP_STR, user_name, 256, 64);
PS_LAYOUT_FIELD(AUTOP_STR, password, 320, 64);
PS_LAYOUT_FIELD(AUTOP_STR, reserved_384, 384, 25);
PS_LAYOUT_FIELD(AUTOP_STR, item16_text, 409, 64);
PS_LAYOUT_FIELD(AUTOP_STR, item17_text, 473, 76);
PS_LAYOUT_FIELD(AUTOP_STR, item18_text, 549, 12);

PS_LAYOUT_SIZE(AUTOP_CUSTOMED_PARAMS_LIST_T, 708);
PS_LAYOUT_FIELD(AUTOP_CUSTOMED_PARAMS_LIST_T, server_url, 128, 256);
PS_LAYOUT_FIELD(AUTOP_CUSTOMED_PARAMS_LIST_T, user_name, 384, 64);
PS_LAYOUT_FIELD(AUTOP_CUSTOMED_PARAMS_LIST_T, password, 448, 64);
PS_LAYOUT_FIELD(AUTOP_CUSTOMED_PARAMS_LIST_T, item32_text, 512, 64);
PS_LAYOUT_FIELD(AUTOP_CUSTOMED_PARAMS_LIST_T, item33_text, 576, 64);
PS_LAYOUT_FIELD(AUTOP_CUSTOMED_PARAMS_LIST_T, reserved_640, 640, 68);

// The members follow the virtual-table pointer: 4 bytes on the device. offsetof on a class
// with virtual members is a GCC extension, exact for one without virtual bases.
#if PS_LAYOUT_32BIT
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
PS_LAYOUT_SIZE(CAutopSetting, 720);
PS_LAYOUT_FIELD(CAutopSetting, custom_params, 4, 708);
PS_LAYOUT_FIELD(CAutopSetting, run_type, 712, 4);
PS_LAYOUT_FIELD(CAutopSetting, running_state, 716, 4);
#pragma GCC diagnostic pop
#endif

namespace {

constexpr int kSection = 16;
constexpr int kUrlBuffer = 512;
constexpr int kMacBuffer = 512;
// Four attempts in all, two seconds apart.
constexpr int kRedirectAttempts = 4;
constexpr unsigned kRedirectPauseSeconds = 2;
constexpr int kNeedAuth = 4;
constexpr const char kMacPrefix[] = "0E-2A-91";
// The terminator is left out, giving 8, so that copying the prefix over a MAC leaves the
// characters behind it in place.
constexpr size_t kMacPrefixLength = sizeof(kMacPrefix) - 1;

constexpr ps::Row kGetAutopData[] = {
    PS_GET_TEXT(cfg, AUTOP_STR, server_url, kSection, 1, 256, ""),
    PS_GET_TEXT(cfg, AUTOP_STR, user_name, kSection, 2, 64, ""),
    PS_GET_TEXT(cfg, AUTOP_STR, password, kSection, 3, 64, ""),
    PS_GET_TEXT(cfg, AUTOP_STR, item16_text, kSection, 16, 64, ""),
    PS_GET_TEXT(cfg, AUTOP_STR, item17_text, kSection, 17, kAutopItem17Used, ""),
    PS_GET_TEXT(cfg, AUTOP_STR, item18_text, kSection, 18, 12, ""),
};
// Item 16 is written last.
constexpr ps::Row kSetAutopData[] = {
    PS_SET_TEXT(cfg, AUTOP_STR, server_url, kSection, 1),
    PS_SET_TEXT(cfg, AUTOP_STR, user_name, kSection, 2),
    PS_SET_TEXT(cfg, AUTOP_STR, password, kSection, 3),
    // PS_SET_TEXT with the row's width cut to the used part of the field.
    {ps::Call::kSetText, ps::Family::cfg, kSection, 17, offsetof(AUTOP_STR, item17_text),
     kAutopItem17Used, 0, 0, nullptr, nullptr, 0, 0, 0, 0, "item17_text"},
    PS_SET_TEXT(cfg, AUTOP_STR, item18_text, kSection, 18),
    PS_SET_TEXT(cfg, AUTOP_STR, item16_text, kSection, 16),
    PS_SAVE(kSection),
    PS_CHANGED(kSection),
};

// The committed values that a commit of custom parameters keeps in items 1280 to 1284.
struct CommittedParams {
  // The field sizes equal those of AUTOP_CUSTOMED_PARAMS_LIST_T, so a text committed from the
  // staged record fits here uncut when the next commit keeps it.
  char server_url[256];
  char user_name[64];
  char password[64];
  char item32_text[64];
  char item33_text[64];
};
constexpr ps::Row kGetCommittedParams[] = {
    PS_GET_TEXT(cfg, CommittedParams, server_url, kSection, 1, 256, ""),
    PS_GET_TEXT(cfg, CommittedParams, user_name, kSection, 2, 64, ""),
    PS_GET_TEXT(cfg, CommittedParams, password, kSection, 3, 64, ""),
    PS_GET_TEXT(cfg, CommittedParams, item32_text, kSection, 32, 64, ""),
    PS_GET_TEXT(cfg, CommittedParams, item33_text, kSection, 33, 64, ""),
};
// There is no save row here: SaveAutopCustomData runs kCommitCustomParams next, and its save of
// the same section covers these items too.
constexpr ps::Row kKeepPreviousParams[] = {
    PS_SET_TEXT(cfg, CommittedParams, server_url, kSection, 1280),
    PS_SET_TEXT(cfg, CommittedParams, user_name, kSection, 1281),
    PS_SET_TEXT(cfg, CommittedParams, password, kSection, 1282),
    PS_SET_TEXT(cfg, CommittedParams, item32_text, kSection, 1283),
    PS_SET_TEXT(cfg, CommittedParams, item33_text, kSection, 1284),
};
// No broadcast: the provisioning client reads them when it next runs.
constexpr ps::Row kCommitCustomParams[] = {
    PS_SET_TEXT(cfg, AUTOP_CUSTOMED_PARAMS_LIST_T, server_url, kSection, 1),
    PS_SET_TEXT(cfg, AUTOP_CUSTOMED_PARAMS_LIST_T, user_name, kSection, 2),
    PS_SET_TEXT(cfg, AUTOP_CUSTOMED_PARAMS_LIST_T, password, kSection, 3),
    PS_SET_TEXT(cfg, AUTOP_CUSTOMED_PARAMS_LIST_T, item32_text, kSection, 32),
    PS_SET_TEXT(cfg, AUTOP_CUSTOMED_PARAMS_LIST_T, item33_text, kSection, 33),
    PS_SAVE(kSection),
};

// A URL of the redirect exchange: the server's, or the service's answer.
struct RedirectUrl {
  char url[kUrlBuffer];
};
// Without this, the answer of an earlier exchange would still be in item 128 and would pass for a
// new one when the request fails or is not sent.
constexpr ps::Row kClearRedirectAnswer[] = {
    PS_SET_CONST_TEXT(cfg, kSection, 128, ""),
    PS_SAVE(kSection),
};
constexpr ps::Row kGetServerUrl[] = {
    PS_GET_TEXT(cfg, RedirectUrl, url, kSection, 1, kUrlBuffer, ""),
};
constexpr ps::Row kGetMacPrefixFlag[] = {PS_GET_ONE_INT(kSection, 130, 0)};
constexpr ps::Row kGetRedirectAnswer[] = {
    PS_GET_TEXT(cfg, RedirectUrl, url, kSection, 128, kUrlBuffer, ""),
};
// Item 1 is not among these rows, so the former server URL stays in force when no usable answer
// came.
constexpr ps::Row kNoRedirectAnswer[] = {
    PS_SET_CONST_INT(kSection, 129, 0),
    PS_SAVE(kSection),
};
// The answer becomes the server URL; no broadcast.
constexpr ps::Row kStoreRedirectAnswer[] = {
    PS_SET_TEXT(cfg, RedirectUrl, url, kSection, 1),
    PS_SAVE(kSection),
};

// The schemes a provisioning server is reached by. Nothing else (file, javascript, data, ...)
// may become the server URL.
constexpr const char* kProvisioningSchemes[] = {"http://", "https://", "ftp://", "ftps://",
                                                "tftp://"};

// A URL that the checker accepts, of a provisioning scheme.
bool UsableServerUrl(const char* url) {
  if (CheckIsUrlValid(url) == 0) return false;
  for (const char* scheme : kProvisioningSchemes)
    if (strncasecmp(url, scheme, strlen(scheme)) == 0) return true;
  return false;
}

// The device MAC as the redirect request sends it: groups joined by "-", and with item 130 set
// the first three groups replaced. The buffer is zeroed first and never read past its end.
void RedirectMac(CAutopSetting* self, char* mac, size_t size) {
  memset(mac, 0, size);
  // The call is given no size, so the caller's buffer must have room for whatever it writes.
  devctrl_get_mac(mac);
  mac[size - 1] = '\0';
  // This must come before the prefix step, which counts on "-" groups. Both separators are one
  // character, so the text keeps its length: "00:11:22:33:44:55" becomes "00-11-22-33-44-55".
  self->StrReplace(mac, static_cast<int>(size), ":", "-");
  rl_strtrim(mac);
  int32_t prefixed = 0;
  ps::RunItems(kGetMacPrefixFlag, &prefixed);
  if (prefixed != 1) return;
  // The first eight characters give way to the prefix; a shorter text becomes the prefix.
  if (strnlen(mac, size) < kMacPrefixLength) mac[kMacPrefixLength] = '\0';
  // Eight bytes are copied and no terminator. "00-11-22-33-44-55" becomes "0E-2A-91-33-44-55"; an
  // empty MAC becomes "0E-2A-91", ended by the zero set at index 8 above.
  memcpy(mac, kMacPrefix, kMacPrefixLength);
}

}  // namespace

CAutopSetting* CAutopSetting::instance = nullptr;

CAutopSetting* CAutopSetting::GetInstance() { return ps::SingletonGet(instance); }
void CAutopSetting::ReleaseInstance() { ps::SingletonRelease(instance); }

CAutopSetting::CAutopSetting() : run_type(0), running_state(0) {
  memset(&custom_params, 0, sizeof(custom_params));
}
CAutopSetting::~CAutopSetting() = default;

int CAutopSetting::OnCtrlMessage(unsigned int, unsigned int, unsigned int, void*) { return 0; }

int CAutopSetting::GetAutopData(AUTOP_STR* data) {
  if (data == nullptr) {
    rl_log_err("GetAutopData failed, the buffer is NULL.");
    return -1;
  }
  // The outcome of the rows is not examined, so 0 says only that the record was not null.
  ps::RunItems(kGetAutopData, data);
  return 0;
}

int CAutopSetting::SetAutopData(AUTOP_STR* data) {
  if (data == nullptr) {
    rl_log_err("SetAutopData failed, the buffer is NULL.");
    return -1;
  }
  ps::RunItems(kSetAutopData, data);
  return 0;
}

int CAutopSetting::SetAutopCustomData(AUTOP_CUSTOMED_PARAMS_LIST_T* params) {
  if (params == nullptr) {
    rl_log_err("SetAutopCustomData failed, the buffer is NULL.");
    return -1;
  }
  // The copy replaces everything staged before, including a user name and password set through the
  // other overload. To combine the two, stage the record first. Nothing reaches the store until
  // SaveAutopCustomData.
  memcpy(&custom_params, params, sizeof(custom_params));
  return 0;
}

int CAutopSetting::SetAutopCustomData(const char* user_name, const char* password) {
  if (user_name == nullptr || password == nullptr) {
    rl_log_err("SetAutopCustomData failed, the buffer is NULL.");
    return -1;
  }
  // Cut to the field and always terminated.
  rl_strcpy_s(custom_params.user_name, sizeof(custom_params.user_name), user_name);
  // Only these two fields change; the server URL and items 32 and 33 keep what was staged earlier.
  // A cut text is not reported: 0 is returned all the same.
  rl_strcpy_s(custom_params.password, sizeof(custom_params.password), password);
  return 0;
}

// All five staged texts are written, so a commit with nothing staged stores empty ones. One
// earlier generation is kept: after committing A, B and C, item 1 holds C's URL and item 1280
// holds B's. The staged record is not cleared, so a repeated commit puts the same values in both
// places.
int CAutopSetting::SaveAutopCustomData() {
  CommittedParams previous;
  memset(&previous, 0, sizeof(previous));
  // The old values must be read before the commit rows overwrite the same items.
  ps::RunItems(kGetCommittedParams, &previous);
  ps::RunItems(kKeepPreviousParams, &previous);
  ps::RunItems(kCommitCustomParams, &custom_params);
  return 0;
}

void CAutopSetting::SetAutopRunType(int type) { run_type = type; }
int CAutopSetting::GetAutopRunType() { return run_type; }
void CAutopSetting::SetAutopRunningState(int state) { running_state = state; }
int CAutopSetting::GetAutopRunningState() { return running_state; }

int CAutopSetting::SendRedirectRequest() {
  ps::RunItems(kClearRedirectAnswer, nullptr);
  RedirectUrl server;
  memset(&server, 0, sizeof(server));
  ps::RunItems(kGetServerUrl, &server);
  char mac[kMacBuffer];
  RedirectMac(this, mac, sizeof(mac));

  char request[kUrlBuffer];
  int length = snprintf(request, sizeof(request), "%s/service.do?method=redirect&mac=%s",
                        server.url, mac);
  std::string shown;
  if (length < 0 || length >= static_cast<int>(sizeof(request))) {
    // A cut request would ask about another device, or none: it is not sent.
    shown = ps::text::UrlWithoutUser(server.url);
    rl_log_err("SendRedirectRequest failed, the request url for <%s> is too long.", shown.c_str());
  } else {
    shown = ps::text::UrlWithoutUser(request);
    rl_log_debug("Send request url:<%s>.", shown.c_str());
    for (int attempt = 1; rfo_get_redirect_url(request) == -1 && attempt < kRedirectAttempts;
         ++attempt)
      sleep(kRedirectPauseSeconds);
    rl_log_debug("Send request url end.");
  }

  RedirectUrl answer;
  memset(&answer, 0, sizeof(answer));
  ps::RunItems(kGetRedirectAnswer, &answer);
  StrTrimCRLF(answer.url);
  if (rl_str_isempty(answer.url) == 1 || !UsableServerUrl(answer.url)) {
    if (rl_str_isempty(answer.url) != 1) {
      shown = ps::text::UrlWithoutUser(answer.url);
      rl_log_err("SendRedirectRequest: the answer <%s> is not a provisioning server url, ignored.",
                 shown.c_str());
    }
    ps::RunItems(kNoRedirectAnswer, nullptr);
    return -1;
  }
  ps::RunItems(kStoreRedirectAnswer, &answer);
  shown = ps::text::UrlWithoutUser(answer.url);
  rl_log_debug("Get redirect url succ, the url is <%s>.", shown.c_str());
  if (rfo_get_redirect_url(answer.url) == kNeedAuth) {
    rl_log_debug("Need send auth info.");
    return 1;
  }
  return 0;
}

int CAutopSetting::CheckIfNeedAuth() {
  RedirectUrl server;
  memset(&server, 0, sizeof(server));
  ps::RunItems(kGetServerUrl, &server);
  // A failed connection also gives 0, so 0 does not show that the server was reached.
  return rfo_get_redirect_url(server.url) == kNeedAuth ? 1 : 0;
}

// `size` is the capacity of the buffer, not the length of the text; RedirectMac passes its whole
// buffer size.
int CAutopSetting::StrReplace(char* text, int size, const char* search, const char* replacement) {
  return ps::ReplaceAll(text, size, search, replacement);
}

char* CAutopSetting::StrTrimCRLF(char* text) {
  if (text == nullptr) {
    rl_log_err("%s failed, input pSrcStr is NULL.", "StrTrimCRLF");
    return nullptr;
  }
  // With no line break, strcspn gives the text's length and the write lands on the existing
  // terminator, so no separate case is needed.
  text[strcspn(text, "\r\n")] = '\0';
  return text;
}
