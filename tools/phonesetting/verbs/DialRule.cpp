// `dialrule now|replace list|add|set|delete`: the dial-now and dial-replace rules, changed
// through the library (a delete moves the later rules down) and listed from the store.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/Text.h"
#include "settings/Setting.h"
#include "platform/runtime.h"
#include "host/record_list.h"
#include "platform/store_lists.h"
#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/output/Json.h"
#include "tools/phonesetting/output/ShownText.h"
#include "tools/phonesetting/verbs/Describe.h"

namespace {

const char kUsage[] =
    "usage: dialrule now|replace list | add FIELD=VALUE... | set N FIELD=VALUE... | delete N";

// A rule field a person names: an int32 or a text of at most width - 1 bytes.
struct RuleField {
  const char* name;
  size_t offset;
  size_t width;
  bool text;
};
#define RULE_INT(Rule, field) RuleField{#field, offsetof(Rule, field), sizeof(int32_t), false}
#define RULE_TEXT(Rule, field) RuleField{#field, offsetof(Rule, field), sizeof(Rule::field), true}

const std::vector<RuleField> kNowFields = {
    RULE_INT(DIALNOW_DATA_T, slot_number), RULE_TEXT(DIALNOW_DATA_T, rule), RULE_TEXT(DIALNOW_DATA_T, line)};
const std::vector<RuleField> kReplaceFields = {
    RULE_INT(DIALREPLACE_DATA_T, slot_number), RULE_TEXT(DIALREPLACE_DATA_T, prefix),
    RULE_TEXT(DIALREPLACE_DATA_T, replace), RULE_TEXT(DIALREPLACE_DATA_T, line)};

// One list: its rules' calls, fields and name in messages.
template <class Rule>
struct RuleList {
  const char* noun;
  const std::vector<RuleField>* fields;
  Rule* (*fetch)();
  int (*add)(Rule*);
  int (*set)(Rule*);
  int (*remove)(Rule*);
};

const RuleList<DIALNOW_DATA_T> kNow = {
    "dial-now rule", &kNowFields, [] { return cfg_get_dialnow_list(CSetting::kDialNowPath); },
    [](DIALNOW_DATA_T* r) { return CSetting::GetInstance()->AddDialNowRule(r); },
    [](DIALNOW_DATA_T* r) { return CSetting::GetInstance()->SetDialNowRule(r); },
    [](DIALNOW_DATA_T* r) { return CSetting::GetInstance()->DelDialNowRule(r); }};
const RuleList<DIALREPLACE_DATA_T> kReplace = {
    "dial-replace rule", &kReplaceFields, [] { return cfg_get_dialreplace_list(); },
    [](DIALREPLACE_DATA_T* r) { return CSetting::GetInstance()->AddDialReplaceRule(r); },
    [](DIALREPLACE_DATA_T* r) { return CSetting::GetInstance()->SetDialReplaceRule(r); },
    [](DIALREPLACE_DATA_T* r) { return CSetting::GetInstance()->DelDialReplaceRule(r); }};

// The rules the store holds, copied out in index order, the list given back.
template <class Rule>
std::vector<Rule> Fetch(const RuleList<Rule>& list) {
  std::vector<Rule> rules;
  for (Rule* node = list.fetch(); node != nullptr;) {
    Rule* next = node->next;
    rules.push_back(*node);
    rules.back().next = nullptr;
    rl_free(node);
    node = next;
  }
  return rules;
}

std::string TextAt(const void* rule, const RuleField& field) {
  const char* at = static_cast<const char*>(rule) + field.offset;
  return std::string(at, strnlen(at, field.width));
}
int32_t IntAt(const void* rule, const RuleField& field) {
  int32_t value;
  memcpy(&value, static_cast<const char*>(rule) + field.offset, sizeof(value));
  return value;
}

std::string Quoted(const std::string& text) {
  if (!text.empty() && text.find_first_of(" \"") == std::string::npos) return text;
  return "\"" + text + "\"";
}

template <class Rule>
void Print(cli::Context& context, const RuleList<Rule>& list, const Rule& rule) {
  cli::JsonObject item;
  item.Int("index", rule.index);
  std::string line = "rule " + std::to_string(rule.index) + ":";
  for (const RuleField& field : *list.fields) {
    const std::string value = field.text ? TextAt(&rule, field) : std::to_string(IntAt(&rule, field));
    if (field.text)
      item.Text(field.name, value);
    else
      item.Int(field.name, IntAt(&rule, field));
    line += std::string(" ") + field.name + "=" +
            (field.text ? Quoted(cli::ShownText(value)) : value);
  }
  cli::PrintItem(context, context.json ? item.Str() : line);
}

// Applies FIELD=VALUE words from args[first] on to `rule`; "" or why one is refused.
template <class Rule>
std::string Apply(const RuleList<Rule>& list, const cli::Args& args, size_t first, Rule* rule) {
  for (size_t i = first; i < args.size(); ++i) {
    const size_t equals = args[i].find('=');
    if (equals == std::string::npos) return "\"" + args[i] + "\" is not FIELD=VALUE";
    const std::string name = args[i].substr(0, equals);
    const std::string value = args[i].substr(equals + 1);
    const RuleField* field = nullptr;
    for (const RuleField& candidate : *list.fields)
      if (name == candidate.name) field = &candidate;
    if (field == nullptr) return std::string("a ") + list.noun + " has no field \"" + name + "\"";
    char* at = reinterpret_cast<char*>(rule) + field->offset;
    if (!field->text) {
      int32_t number;
      if (!ps::text::ParseDecimal(value, &number)) return name + " wants a whole number, not \"" + value + "\"";
      memcpy(at, &number, sizeof(number));
    } else {
      if (value.size() >= field->width || value.find_first_of(std::string("\t\n\r\0", 4)) != std::string::npos)
        return name + " holds at most " + std::to_string(field->width - 1) +
               " characters, without tabs or line breaks";
      memset(at, 0, field->width);
      memcpy(at, value.data(), value.size());
    }
  }
  return "";
}

template <class Rule>
const Rule* FindRule(const std::vector<Rule>& rules, int32_t index) {
  for (const Rule& rule : rules)
    if (rule.index == index) return &rule;
  return nullptr;
}

template <class Rule>
std::string Numbers(const std::vector<Rule>& rules) {
  if (rules.empty()) return "there are none";
  return "the rules are " + std::to_string(rules.front().index) + ".." + std::to_string(rules.back().index);
}

template <class Rule>
int RunList(cli::Context& context, const RuleList<Rule>& list, const cli::Args& args) {
  const std::string& action = args[1];
  if (action == "list") {
    if (args.size() != 2) return cli::BadUsage(context, kUsage);
    for (const Rule& rule : Fetch(list)) Print(context, list, rule);
    return cli::kDone;
  }
  Rule rule;
  memset(&rule, 0, sizeof(rule));
  if (action == "add") {
    if (args.size() < 3) return cli::BadUsage(context, kUsage);
    const std::string error = Apply(list, args, 2, &rule);
    if (!error.empty()) return cli::BadUsage(context, error);
    if (list.add(&rule) != 0) return cli::Failed(context, std::string("the store did not add the ") + list.noun);
    const std::vector<Rule> rules = Fetch(list);
    if (!rules.empty()) Print(context, list, rules.back());
    return cli::kDone;
  }
  if (action != "set" && action != "delete") return cli::BadUsage(context, kUsage);
  int32_t index = 0;
  if (args.size() < 3 || !ps::text::ParseDecimal(args[2], &index)) return cli::BadUsage(context, kUsage);
  if (action == "delete" && args.size() != 3) return cli::BadUsage(context, kUsage);
  if (action == "set" && args.size() < 4) return cli::BadUsage(context, kUsage);
  if (index < 1)
    return cli::BadUsage(context, std::string(list.noun) + "s are numbered from 1, not " + args[2]);
  const std::vector<Rule> rules = Fetch(list);
  const Rule* existing = FindRule(rules, index);
  if (existing == nullptr)
    return cli::Failed(context, std::string("no ") + list.noun + " " + args[2] + "; " + Numbers(rules));
  rule = *existing;
  if (action == "delete") {
    if (list.remove(&rule) != 0)
      return cli::Failed(context, std::string("the store did not remove the ") + list.noun);
    return cli::kDone;
  }
  const std::string error = Apply(list, args, 3, &rule);
  if (!error.empty()) return cli::BadUsage(context, error);
  if (list.set(&rule) != 0) return cli::Failed(context, std::string("the store did not keep the ") + list.noun);
  return cli::kDone;
}

int RunDialRule(cli::Context& context, const cli::Args& args) {
  if (args.size() < 2) return cli::BadUsage(context, kUsage);
  if (args[0] == "now") return RunList(context, kNow, args);
  if (args[0] == "replace") return RunList(context, kReplace, args);
  return cli::BadUsage(context, kUsage);
}

}  // namespace

// The rules as the store keeps them.
void DescribeDialRules(FILE* out) {
  cli::PrintKindColumns(out, phonehost::DialNowColumns(), "dialrule now");
  const phonehost::ListKind* replace = phonehost::FindListKind("dialreplace");
  if (replace != nullptr) cli::PrintKindColumns(out, *replace, "dialrule replace");
  std::fprintf(out, "\nexamples:\n  phonesetting dialrule now list\n"
                    "  phonesetting --json dialrule replace list\n");
}

const cli::VerbInfo kDialruleVerb = {
    nullptr,
    nullptr,
    {{"list", 2, ::cli::JsonForm::kList, false},
     {"list", 1, ::cli::JsonForm::kList, false},
     {"show", 1, ::cli::JsonForm::kDocument, false}},
    {"now list"},
    DescribeDialRules};
PS_CLI_VERB("dialrule", "now|replace list | add FIELD=VALUE... | set N FIELD=VALUE... | delete N",
            "dial-now and dial-replace rules; a delete moves the later rules down",
            RunDialRule, kDialruleVerb);
