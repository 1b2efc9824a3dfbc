// Rows whose value is an argument of the operation rather than a field of a record: a text
// handed in as a plain char pointer (SetPhoneModel, SetPhoneStatus's name), or one of several
// optional buffers (the volume operations), where a null argument skips its row.
#ifndef SETTINGS_TABLES_ARGUMENTROWS_H
#define SETTINGS_TABLES_ARGUMENTROWS_H

#include <stddef.h>

#include "settings/tables/Binding.h"

// Writes the operation's text argument to (section, item) through family `fam`.
#define PS_SET_ARG_TEXT(fam, section, item) PS_SET_CONST_TEXT(fam, section, item, nullptr)

namespace ps {

// Runs `rows` in order on `record`, every PS_SET_ARG_TEXT row writing `text`, a terminated
// text of any length. Returns the last broadcast's result, else 0, as RunItems does.
int RunItemsWithText(const Row* rows, size_t row_count, void* record, const char* text);

template <size_t N>
int RunItemsWithText(const Row (&rows)[N], void* record, const char* text) {
  return RunItemsWithText(rows, N, record, text);
}

// Runs `rows` where the first `argument_count` rows each belong to one argument: row i is
// skipped when arguments[i] is null, else it runs on that argument (the buffer a
// PS_GET_ONE_TEXT row fills, the text a PS_SET_ARG_TEXT row writes). The rows after them (a
// save, a broadcast) always run. Returns the last broadcast's result, else 0.
int RunArgumentRows(const Row* rows, size_t row_count, size_t argument_count,
                    char* const* arguments);

template <size_t N, size_t M>
int RunArgumentRows(const Row (&rows)[N], char* const (&arguments)[M]) {
  static_assert(M <= N, "one row per argument at least");
  return RunArgumentRows(rows, N, M, arguments);
}

}  // namespace ps

#endif
