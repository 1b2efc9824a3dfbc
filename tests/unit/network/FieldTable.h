// Tables of a record's text fields as the store sees them (field, section, item, family,
// default, limit), turned into the journal lines a getter or setter must leave.
#ifndef TESTS_UNIT_NETWORK_FIELDTABLE_H
#define TESTS_UNIT_NETWORK_FIELDTABLE_H

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

namespace fields {

// One store call of an operation: a text field and its item, or (field null) a whole literal
// journal line such as "cfg_save(17)".
struct Step {
  const char* field;
  size_t offset;
  size_t width;
  const char* family;  // "cfg", "network" or "setting"
  int section;
  int item;
  int limit;
  const char* def;
};

#define TEXT_STEP(Record, field, family, section, item, limit, def) \
  ::fields::Step{#field, offsetof(Record, field), sizeof(Record::field), family, section, item, limit, def}
// A getter's text read with the field's width as its limit and "" as its default.
#define WIDE_STEP(Record, field, family, section, item) \
  TEXT_STEP(Record, field, family, section, item, static_cast<int>(sizeof(Record::field)), "")
#define CALL_STEP(line) ::fields::Step{nullptr, 0, 0, line, 0, 0, 0, nullptr}

inline char* At(void* record, const Step& step) { return static_cast<char*>(record) + step.offset; }

// A value of its own for every field: its name, cut to fit.
inline void FillDistinct(void* record, const std::vector<Step>& steps) {
  for (const Step& step : steps) {
    if (step.field == nullptr) continue;
    char* at = At(record, step);
    memset(at, 0, step.width);
    strncpy(at, step.field, step.width - 1);
  }
}

inline std::string FieldText(const void* record, const Step& step) {
  const char* at = static_cast<const char*>(record) + step.offset;
  return std::string(at, strnlen(at, step.width));
}

// What a getter leaves in the journal.
inline std::vector<std::string> GetterCalls(const std::vector<Step>& steps) {
  std::vector<std::string> calls;
  for (const Step& step : steps) {
    if (step.field == nullptr) {
      calls.push_back(step.family);
      continue;
    }
    calls.push_back(std::string(step.family) + "_get_string(" + std::to_string(step.section) +
                    ", " + std::to_string(step.item) + ", " + std::to_string(step.limit) + ", " +
                    step.def + ")");
  }
  return calls;
}

// What a setter leaves in the journal when the record holds `record`'s values.
inline std::vector<std::string> SetterCalls(const std::vector<Step>& steps, const void* record) {
  std::vector<std::string> calls;
  for (const Step& step : steps) {
    if (step.field == nullptr) {
      calls.push_back(step.family);
      continue;
    }
    calls.push_back(std::string(step.family) + "_set_string(" + std::to_string(step.section) +
                    ", " + std::to_string(step.item) + ", " + FieldText(record, step) + ")");
  }
  return calls;
}

}  // namespace fields

#endif
