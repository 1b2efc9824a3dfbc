// Import that refuses what it cannot take whole, JSON that is always valid UTF-8, and a saved
// file that holds the saves by itself once the tool has exited.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/ReferenceFile.h"
#include "tests/support/ToolRunner.h"

namespace {

class ImportJsonTest : public ::testing::Test {
 protected:
  ToolResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunTool(home_.path(), args, input);
  }
  TempDir home_;
};

TEST_F(ImportJsonTest, ALineWithANulIsRefusedAndNothingImported) {
  ToolResult r = Run({"import"}, std::string("6 1 fine\n6 2 cut\0hidden\n", 24));
  EXPECT_EQ(2, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("line 2 holds a NUL byte")) << r.err;
  EXPECT_EQ("", Run({"show", "6"}).out);
}

TEST_F(ImportJsonTest, CrlfLineEndsAreLineEnds) {
  ToolResult r = Run({"import"}, "6 1 one\r\n6 2 two \\r kept\r\n");
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("6 1 one\n6 2 two \\r kept\n", Run({"export"}).out);
}

TEST_F(ImportJsonTest, InputThatCannotBeReadFailsTheImport) {
  ToolResult r = Run({"import", home_.path()});
  EXPECT_EQ(1, r.exit_code);
  EXPECT_NE(std::string::npos, r.err.find("cannot read " + home_.path())) << r.err;
  EXPECT_NE(std::string::npos, r.err.find("nothing imported")) << r.err;
  r = Run({"import", home_.path() + "/missing"});
  EXPECT_EQ(1, r.exit_code);
}

// Bytes that are not UTF-8 come out as \u0080..\u00ff escapes; UTF-8 text as it is.
TEST_F(ImportJsonTest, JsonOfAnyBytesIsValidUtf8) {
  ASSERT_EQ(0, Run({"set", "6", "1", "caf\xc3\xa9 \xe2\x82\xac"}).exit_code);
  ASSERT_EQ(0, Run({"set", "6", "2", "raw \xff\xfe latin \xe9 cut \xe2\x82"}).exit_code);
  ASSERT_EQ(0, Run({"set", "6", "3", "overlong \xc0\xaf surrogate \xed\xa0\x80 big \xf4\x90\x80\x80"})
                   .exit_code);
  ToolResult r = Run({"--json", "show", "6"});
  ASSERT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ(FileText(std::string(PS_SOURCE_DIR) + "/tests/cli/store/json_bytes.expected"), r.out);
}

// Once the tool has exited, the store file alone holds every save: nothing waits in a log.
TEST_F(ImportJsonTest, TheStoreFileAloneHoldsTheSavesAfterTheToolExits) {
  ASSERT_EQ(0, Run({"set", "6", "1", "kept"}).exit_code);
  ASSERT_EQ(0, Run({"save", "6"}).exit_code);
  TempDir copy;
  std::filesystem::copy_file(home_.path() + "/store.db", copy.path() + "/store.db");
  ToolResult r = RunTool(copy.path(), {"get", "6", "1"});
  EXPECT_EQ(0, r.exit_code) << r.err;
  EXPECT_EQ("kept\n", r.out);
}

}  // namespace
