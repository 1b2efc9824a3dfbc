// The console's script and style sheet (console.js, console.css beside this file), built in.
#ifndef TOOLS_PHONESETTING_SERVE_ASSETS_H
#define TOOLS_PHONESETTING_SERVE_ASSETS_H

namespace cli {

extern const char kConsoleScript[];
extern const char kConsoleStyle[];

}  // namespace cli

#endif
