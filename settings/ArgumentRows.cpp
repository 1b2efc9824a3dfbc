// Argument rows: one row at a time through the item-table engine.
#include "settings/tables/ArgumentRows.h"

namespace ps {
namespace {

bool IsArgumentText(const Row& row) {
  return row.call == Call::kSetConstText && row.def_text == nullptr;
}

// Runs one row; an argument text row writes `text`.
int RunOne(const Row& row, void* record, const char* text, int result) {
  int row_result;
  if (IsArgumentText(row)) {
    Row with_text = row;
    with_text.def_text = text;
    row_result = RunItems(&with_text, 1, record);
  } else {
    row_result = RunItems(&row, 1, record);
  }
  return row.call == Call::kBroadcast ? row_result : result;
}

}  // namespace

int RunItemsWithText(const Row* rows, size_t row_count, void* record, const char* text) {
  int result = 0;
  for (size_t i = 0; i < row_count; ++i) result = RunOne(rows[i], record, text, result);
  return result;
}

int RunArgumentRows(const Row* rows, size_t row_count, size_t argument_count,
                    char* const* arguments) {
  int result = 0;
  char unused = 0;  // the record of the tail rows, which read no field
  for (size_t i = 0; i < row_count; ++i) {
    if (i < argument_count) {
      if (arguments[i] == nullptr) continue;
      result = RunOne(rows[i], arguments[i], arguments[i], result);
    } else {
      result = RunOne(rows[i], &unused, nullptr, result);
    }
  }
  return result;
}

}  // namespace ps
