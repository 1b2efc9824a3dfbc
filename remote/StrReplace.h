// Replacing every occurrence of one text by another, in place and bounded: the one routine behind
// the exported StrReplace and CAutopSetting::StrReplace.
#ifndef REMOTE_STRREPLACE_H
#define REMOTE_STRREPLACE_H

#include "frame/Export.h"

namespace ps {

// Working buffers of the replacement: at most 511 characters of the text are looked at, and a
// longer result is cut at 511 characters.
constexpr int kStrReplaceBuffer = 512;

// Scans `text` from the left and replaces each occurrence of `search` by `replacement`; replaced
// text is never searched again. The result goes back into `text`, cut to `size` - 1 characters.
// An empty `search` replaces nothing. 1 done; 0 when an argument is null (one log line).
int ReplaceAll(char* text, int size, const char* search, const char* replacement);

}  // namespace ps

// The exported form, as client processes call it.
PS_EXPORT int StrReplace(char* text, int size, const char* search, const char* replacement);

#endif
