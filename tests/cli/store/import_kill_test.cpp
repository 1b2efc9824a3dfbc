// `import` is one change: the tool killed while it writes (here by the file size limit, whose
// signal ends it at the write that would pass the limit) leaves none of the input, in live or
// saved, nor drops anything it replaces, and a later import lands all of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "tests/support/ToolRunner.h"

namespace {

// The export lines of section `section` with `items` items of 1,000 bytes.
std::string Dump(int section, int items) {
  std::string text;
  for (int item = 0; item < items; ++item)
    text += std::to_string(section) + " " + std::to_string(item) + " " +
            std::string(1000, static_cast<char>('a' + item % 26)) + "\n";
  return text;
}

int Count(const std::string& text, const std::string& prefix) {
  int found = 0;
  for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
    found += at == 0 || text[at - 1] == '\n';
  return found;
}

TEST(StoreImport, AnImportKilledWhileWritingLeavesNoneOfItsInput) {
  const std::string input = Dump(8, 150) + Dump(9, 150) + "record holiday 20251225 2025-12-25\n";
  for (rlim_t limit_kb : {48, 96, 160, 256, 384}) {
    SCOPED_TRACE(std::to_string(limit_kb) + " KB file size limit");
    TempDir dir;
    ASSERT_EQ(0, RunTool(dir.path(), {"set", "1", "1", "seed"}).exit_code);
    ASSERT_EQ(0, RunTool(dir.path(), {"save", "1"}).exit_code);
    // A row of a kind the file names but does not hold: the import that replaces drops it in
    // the same step, so a killed one keeps it.
    ASSERT_EQ(0, RunTool(dir.path(), {"holiday", "add", "2026-01-01"}).exit_code);
    ToolResult killed = RunToolWith(dir.path(), {"import"}, input, [limit_kb] {
      signal(SIGXFSZ, SIG_DFL);
      rlimit limit{limit_kb * 1024, limit_kb * 1024};
      setrlimit(RLIMIT_FSIZE, &limit);
    });
    EXPECT_NE(0, killed.exit_code) << "the input is larger than the limit";
    for (const char* after : {"live", "saved"}) {
      SCOPED_TRACE(after);
      if (std::string(after) == "saved") {
        ASSERT_EQ(0, RunTool(dir.path(), {"powercycle"}).exit_code);
      }
      ToolResult exported = RunTool(dir.path(), {"export"});
      ASSERT_EQ(0, exported.exit_code) << exported.err;
      EXPECT_EQ(0, Count(exported.out, "8 ")) << "section 8";
      EXPECT_EQ(0, Count(exported.out, "9 ")) << "section 9";
      EXPECT_EQ(0, Count(exported.out, "record holiday 20251225 ")) << "the record row";
      EXPECT_EQ(1, Count(exported.out, "1 1 seed"));
      EXPECT_EQ(1, Count(exported.out, "record holiday 20260101 "));
    }
    ASSERT_EQ(0, RunTool(dir.path(), {"import"}, input).exit_code);
    ASSERT_EQ(0, RunTool(dir.path(), {"powercycle"}).exit_code);
    ToolResult whole = RunTool(dir.path(), {"export"});
    EXPECT_EQ(150, Count(whole.out, "8 "));
    EXPECT_EQ(150, Count(whole.out, "9 "));
    EXPECT_EQ(1, Count(whole.out, "record holiday 20251225 2025-12-25"));
    EXPECT_EQ(0, Count(whole.out, "record holiday 20260101 "));
  }
}

}  // namespace
