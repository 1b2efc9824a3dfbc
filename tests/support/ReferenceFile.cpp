// Output that people read, compared with a reference file kept beside the test.
#include "tests/support/ReferenceFile.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

// Resolves the path against the source tree, rewrites the file from the actual output when asked,
// then reads it back through FileText, in binary so that line endings count.
std::string ReferenceText(const std::string& path, const std::string& actual) {
  const std::string full = std::string(PS_SOURCE_DIR) + "/" + path;
  const char* update = std::getenv("PS_UPDATE_REFERENCE");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << actual;
  }
  // A note instead of "" keeps a missing file from matching empty output.
  if (!std::ifstream(full, std::ios::binary)) return "(no reference file " + full + ")";
  return FileText(full);
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
