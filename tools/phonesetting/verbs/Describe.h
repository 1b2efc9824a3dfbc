// `describe RECORD|KIND`: every field of a record verb with its type, width, factory default
// and the store item behind it; every word of a list verb with the store column it fills.
#ifndef TOOLS_PHONESETTING_VERBS_DESCRIBE_H
#define TOOLS_PHONESETTING_VERBS_DESCRIBE_H

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/phonesetting/command/Command.h"
#include "tools/phonesetting/records/Records.h"

namespace cli {

// The record behind a verb of the record table; null for any other verb.
const RecordDescription* RecordOf(const Command& command);

// The list behind a verb of the list table (KIND list|add|set|remove); null for any other verb.
const ListDescription* ListOf(const Command& command);

// The columns of a store list kind (name, type, width, initial cell) under `title`.
void PrintKindColumns(FILE* out, const phonehost::ListKind& kind, const std::string& title);

// The words of `KIND add|set` with the store columns they fill, and examples.
void PrintListFields(FILE* out, const ListDescription& list);
std::vector<std::string> ListWords(const ListDescription& list);

// The names `RECORD set` takes, in declaration order.
std::vector<std::string> FieldNames(const RecordDescription& record);

// The field table and examples of a record verb, as `describe` and `help RECORD` show them.
void PrintRecordFields(FILE* out, const RecordDescription& record);

}  // namespace cli

#endif
