// Pieces shared by the host's key and dial rule modules.
#ifndef HOST_KEYS_INTERNAL_H
#define HOST_KEYS_INTERNAL_H

#include <string>
#include <vector>

namespace phonehost {
namespace keys {

// True when the test hook makes this call of `call` fail (and counts the call).
bool ShouldFail(const char* call);
bool DialListsReversed();

// A row text's fields, split at tabs.
std::vector<std::string> SplitTabs(const std::string& row);

// Why `value` cannot be kept in a text field of `width` bytes of a record row ("" when it
// can): a tab would split the row, a line break or NUL would not survive the node's C text.
std::string FieldError(const char* name, const std::string& value, size_t width);

// The text of a node field that may lack its terminator, cut at the field.
std::string FieldText(const char* field, size_t width);

}  // namespace keys
}  // namespace phonehost

#endif
