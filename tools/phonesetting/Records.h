// The record table: each settings record the tool can show and change, described once
// (name, index range, the library's getter and setter, and its fields), served by one
// generic verb "NAME show [N]" / "NAME set [N] field=value ...".
#ifndef TOOLS_PHONESETTING_RECORDS_H
#define TOOLS_PHONESETTING_RECORDS_H

#include <cstddef>
#include <vector>

#include "tools/phonesetting/Command.h"

namespace cli {

enum class FieldKind { Int, Text, Bytes };

struct FieldDescription {
  const char* name;
  size_t offset;
  FieldKind kind;
  size_t width;    // bytes of the field; a text holds width - 1 characters
  bool writable;   // false for fields the setter does not store
};

struct RecordDescription {
  const char* name;     // the verb
  const char* summary;
  bool indexed;         // takes an index N
  int first_index;
  int last_index;
  size_t size;          // of the record
  // The library's getter and setter (index ignored when not indexed); setter null when the
  // library has none.
  int (*get)(int index, void* record);
  int (*set)(int index, void* record);
  std::vector<FieldDescription> fields;
};

// Registers a record row and its verb.
struct RecordRegistrar {
  explicit RecordRegistrar(const RecordDescription* record);
};

}  // namespace cli

#define CLI_INT_FIELD(Record, field) \
  { #field, offsetof(Record, field), ::cli::FieldKind::Int, 4, true }
#define CLI_TEXT_FIELD(Record, field) \
  { #field, offsetof(Record, field), ::cli::FieldKind::Text, sizeof(Record::field), true }
#define CLI_BYTES_FIELD(Record, field) \
  { #field, offsetof(Record, field), ::cli::FieldKind::Bytes, sizeof(Record::field), true }
#define CLI_READONLY_INT_FIELD(Record, field) \
  { #field, offsetof(Record, field), ::cli::FieldKind::Int, 4, false }

#define PS_CLI_RECORD(description) \
  static const ::cli::RecordRegistrar PS_CLI_CONCAT(cli_record_, __LINE__)(&(description))

#endif
