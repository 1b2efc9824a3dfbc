// CPhoneSetting: the phone's own preferences (section 26), the model (29), the directory (21),
// the language and time-zone lists, and the reset and provisioning requests.
#include <string.h>

#include "platform/bus.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/store_lists.h"
#include "settings/tables/ArgumentRows.h"
#include "settings/tables/Binding.h"
#include "settings/PhonePreferencesLayout.h"
#include "settings/PhoneSetting.h"

#include "settings/tables/PreferencesTables.h"

using namespace ps::tables::preferences;

namespace {

// Runs a table of one text argument, or logs `failure` for a null one.
template <size_t N>
int RunText(const char* failure, const ps::Row (&rows)[N], char* text) {
  // The check comes before the table runs, so a null text neither changes an item nor triggers the
  // save at the table's end.
  if (text == nullptr) {
    rl_log_err("%s", failure);
    return -1;
  }
  ps::RunItemsWithText(rows, text, text);
  return 0;
}

// Stores a list head into the caller's head pointer, whose address the operation was handed
// typed as a node; copied bytewise, as the caller's object is a pointer, not a node.
template <class Node>
void StoreHead(Node* head_address, Node* head) {
  // Copies the pointer variable itself, not the node it points to: sizeof(head) is 4 bytes on a
  // 32-bit build and 8 on a 64-bit one. An empty list stores a null pointer.
  memcpy(static_cast<void*>(head_address), &head, sizeof(head));
}

// A node's name equals `language` when it holds exactly its bytes within the field.
bool NameIs(const LANGUAGE_LIST_T& node, const char* language) {
  // The comparison is case-sensitive and takes no prefixes: "Eng" has length 3 and "English" 7, so
  // they differ before memcmp runs. strnlen keeps the read inside the field even if the name has
  // no terminator, and a language as long as the field or longer is refused first.
  const size_t length = strlen(language);
  return length < sizeof(node.name) && strnlen(node.name, sizeof(node.name)) == length &&
         memcmp(node.name, language, length) == 0;
}

}  // namespace

// Despite its type, `head` must be the address of the caller's TIMEZONE_LIST_T pointer, cast to a
// node pointer. Passing a real node would overwrite its first bytes with the list head.
int CPhoneSetting::GetTimeZoneList(TIMEZONE_LIST_T* head) {
  if (head == nullptr) {
    rl_log_err("GetTimeZoneList failed, the buffer is NULL.");
    return -1;
  }
  StoreHead(head, cfg_get_timezone_list());
  return 0;
}

int CPhoneSetting::GetSntpData(SETTING_SNTP_STR* data) {
  return ps::RunRecord(kGetSntpData, data, "GetSntpData failed, the buffer is NULL.");
}

// Works in three steps so that turning SNTP off does not lose the servers. With enable "0", item
// 72 is written, items 64 to 68 stay untouched, and the save and notices still follow; with "1"
// the servers are written in between.
int CPhoneSetting::SetSntpData(SETTING_SNTP_STR* data) {
  if (data == nullptr) {
    rl_log_err("SetSntpData failed, the buffer is NULL.");
    return -1;
  }
  ps::Run<kSetSntpEnable>(data);
  // Servers are kept as they were while SNTP is off; only a plain "1" counts as on.
  if (data->enable[0] == '1' && data->enable[1] == '\0') ps::Run<kSetSntpServers>(data);
  // Runs in both cases, because switching SNTP off must be saved and announced as well.
  ps::Run<kSetSntpTail>(data);
  return 0;
}

int CPhoneSetting::GetDatetimeFormat(SETTING_DATETIME_STR* data) {
  return ps::RunRecord(kGetDatetimeFormat, data, "GetDatetimeFormat failed, the buffer is NULL.");
}

int CPhoneSetting::SetDatetimeFormat(SETTING_DATETIME_STR* data) {
  return ps::RunRecord(kSetDatetimeFormat, data, "SetDatetimeFormat failed, the buffer is NULL.");
}

int CPhoneSetting::GetHandsetVolume(char* first, char* second, char* third) {
  char* const arguments[] = {first, second, third};
  ps::RunArgumentRows(kGetHandsetVolume, arguments);
  return 0;
}

int CPhoneSetting::GetHeadsetVolume(char* first, char* second, char* third) {
  char* const arguments[] = {first, second, third};
  ps::RunArgumentRows(kGetHeadsetVolume, arguments);
  return 0;
}

int CPhoneSetting::GetHandfreeVolume(char* first, char* second, char* third) {
  char* const arguments[] = {first, second, third};
  ps::RunArgumentRows(kGetHandfreeVolume, arguments);
  return 0;
}

// The table has five rows for three arguments: the last two, save and notice, name only the
// section and need no argument, so they stay behind the three value rows.
int CPhoneSetting::SetHandsetVolume(char* first, char* second, char* third) {
  char* const arguments[] = {first, second, third};
  ps::RunArgumentRows(kSetHandsetVolume, arguments);
  return 0;
}

int CPhoneSetting::SetHeadsetVolume(char* first, char* second, char* third) {
  char* const arguments[] = {first, second, third};
  ps::RunArgumentRows(kSetHeadsetVolume, arguments);
  return 0;
}

int CPhoneSetting::SetHandfreeVolume(char* first, char* second, char* third) {
  char* const arguments[] = {first, second, third};
  ps::RunArgumentRows(kSetHandfreeVolume, arguments);
  return 0;
}

int CPhoneSetting::GetBacklight(SETTING_BKLIGHT_STR* data) {
  return ps::RunRecord(kGetBacklight, data, "GetBacklight failed, the buffer is NULL.");
}

int CPhoneSetting::SetBacklight(SETTING_BKLIGHT_STR* data) {
  return ps::RunRecord(kSetBacklight, data, "SetBacklight failed, the buffer is NULL.");
}

int CPhoneSetting::GetLoginInfo(SETTING_LOGIN_STR* data) {
  return ps::RunRecord(kGetLoginInfo, data, "GetLoginInfo failed, the buffer is NULL.");
}

int CPhoneSetting::SetLoginInfo(SETTING_LOGIN_STR* data) {
  return ps::RunRecord(kSetLoginInfo, data, "SetLoginInfo failed, the buffer is NULL.");
}

int CPhoneSetting::GetPinInfo(SETTING_LOGIN_STR* data) {
  return ps::RunRecord(kGetPinInfo, data, "GetPinInfo failed, the buffer is NULL.");
}

// Takes the address of the caller's list pointer cast to a node, as GetTimeZoneList does. The
// resulting pointer can then go to SetFirstLanguage by its own address.
int CPhoneSetting::GetLanguageList(LANGUAGE_LIST_T* head) {
  if (head == nullptr) {
    rl_log_err("GetLanguageList failed, the buffer is NULL.");
    return -1;
  }
  StoreHead(head, cfg_get_lang_list(kModelOptions));
  return 0;
}

int CPhoneSetting::GetLanguageType(char* buffer) {
  return ps::RunRecord(kGetLanguageType, buffer, "GetLanguageType failed, the buffer is NULL.");
}

int CPhoneSetting::SetLanguageType(char* language) {
  return RunText("SetLanguageType failed, the buffer is NULL.", kSetLanguageType, language);
}

// Moves the first node with that name to the front by relinking; nothing is allocated, freed or
// stored, and the other nodes keep their order. With A, B, C and language C the list becomes C, A,
// B. An unknown name or an empty list leaves it unchanged and gives -1.
int CPhoneSetting::SetFirstLanguage(LANGUAGE_LIST_T** pLangList, char* language) {
  if (pLangList == nullptr || language == nullptr) {
    rl_log_err("SetFirstLanguage failed,the pLangList or language is NULL.");
    return -1;
  }
  // `link` is the address of the pointer that leads to the current node, either the caller's head
  // or a predecessor's next, so unlinking needs no separate previous node.
  for (LANGUAGE_LIST_T** link = pLangList; *link != nullptr; link = &(*link)->next) {
    LANGUAGE_LIST_T* node = *link;
    if (!NameIs(*node, language)) continue;
    if (link != pLangList) {  // the head stays where it is
      *link = node->next;
      // The node must be unlinked first: this line overwrites its next, which the predecessor has
      // just taken over. Without that order the rest of the list would be lost.
      node->next = *pLangList;
      *pLangList = node;
    }
    return 0;
  }
  rl_log_err("SetFirstLanguage failed,Language List has no \"%s\" language.", language);
  return -1;
}

int CPhoneSetting::GetRingToneType(SETTING_RINGTONE_STR* data) {
  return ps::RunRecord(kGetRingToneType, data, "GetRingToneType failed, the buffer is NULL.");
}

int CPhoneSetting::SetRingToneType(SETTING_RINGTONE_STR* data) {
  return ps::RunRecord(kSetRingToneType, data, "SetRingToneType failed, the buffer is NULL.");
}

// Hands back the store's own result instead of a fixed 0.
int CPhoneSetting::ResetToFactory() { return cfg_reset_to_factory(); }

void CPhoneSetting::RunAutop() { RunAutop(kDefaultRunMode); }

// Only sends the request. The result of ipc_send is not passed on, so the caller learns nothing
// about delivery or about the provisioning run.
void CPhoneSetting::RunAutop(int mode) {
  ipc_send(kProvisioningService, kRunProvisioning, static_cast<unsigned int>(mode), 0, nullptr,
           0);
}

int CPhoneSetting::GetPhoneModel(char* buffer) {
  return ps::RunRecord(kGetPhoneModel, buffer, "GetPhoneModel failed, the buffer is NULL.");
}

int CPhoneSetting::SetPhoneModel(char* model) {
  return RunText("SetPhoneModel failed, the buffer is NULL.", kSetPhoneModel, model);
}

int CPhoneSetting::GetLDAPSetting(LDAP_STR* data) {
  if (data == nullptr) return -1;
  // Clears the record before the rows fill it, so no old caller bytes remain behind the texts;
  // clearing later would wipe the values read.
  memset(data, 0, sizeof(*data));
  ps::Run<kGetLDAPSetting>(data);
  return 0;
}

int CPhoneSetting::GetQuickResetMode() {
  // This 0 is just a defined starting value; the fallback for an unset item is the 1 in the row.
  int32_t mode = 0;
  ps::Run<kGetQuickResetMode>(&mode);
  return mode;
}

int CPhoneSetting::GetOKToReset() {
  int32_t ok = 0;
  ps::Run<kGetOKToReset>(&ok);
  return ok;
}

int CPhoneSetting::GetLogLevel() {
  int32_t level = 0;
  ps::Run<kGetLogLevel>(&level);
  return level;
}

int CPhoneSetting::SetLogLevel(int level) {
  LogLevelValue value = {level};
  ps::Run<kSetLogLevel>(&value);
  return 0;
}

int CPhoneSetting::GetGreetMsg(GREET_MSG* data) {
  if (data == nullptr) return -1;
  // Unlike GetLDAPSetting, the record is not cleared first, so only the message and enable that
  // the rows bind are written.
  ps::Run<kGetGreetMsg>(data);
  return 0;
}

int CPhoneSetting::GetOpenDoorLCDMsg(OPENDOOR_LCD_MSG* data) {
  if (data == nullptr) return -1;
  ps::Run<kGetOpenDoorLCDMsg>(data);
  return 0;
}
