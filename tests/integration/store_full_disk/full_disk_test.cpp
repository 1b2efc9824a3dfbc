// A full disk: every verb ends with its line and exit 1 (never a signal), nothing saved is
// lost, and the store works again once there is room. On an ext4 of 1 KB blocks (what
// mke2fs picks for a small partition), loop-mounted in a mount namespace of this test's own
// where the machine lets it; and with a full disk injected at the WAL index's growth, which
// runs everywhere.
#include <errno.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/phonehost.h"
#include "host/store/backend.h"
#include "host/store/counting_vfs.h"
#include "tests/support/ToolRunner.h"

namespace {

// Runs a shell command quietly; true when it exited 0.
bool Quietly(const std::string& command) {
  return system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// A small ext4 of 1 KB blocks mounted at `mount_point`, in a mount namespace of this process
// (gone with it). "" when done, else why it cannot be.
std::string MountSmallExt4(const std::string& image, const std::string& mount_point) {
  if (geteuid() != 0) return "loop-mounting a file system needs root";
  if (!Quietly("command -v mke2fs && command -v mount")) return "mke2fs or mount is missing";
  if (unshare(CLONE_NEWNS) != 0) return std::string("no mount namespace: ") + strerror(errno);
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("cannot make the mounts private: ") + strerror(errno);
  std::filesystem::create_directories(mount_point);
  if (!Quietly("truncate -s 4M " + image + " && mke2fs -q -F -t ext4 -b 1024 -m 0 " + image))
    return "mke2fs failed";
  if (!Quietly("mount -o loop " + image + " " + mount_point)) return "loop mount refused";
  return "";
}

long FreeKilobytes(const std::string& path) {
  struct statvfs info;
  if (statvfs(path.c_str(), &info) != 0) return -1;
  return static_cast<long>(info.f_bavail * info.f_frsize / 1024);
}

// Fills the file system of `dir` with `fill` and then gives back all but `free_kb` of it.
void LeaveFree(const std::string& dir, const std::string& fill, long free_kb) {
  {
    std::ofstream out(fill, std::ios::binary);
    const std::string block(1024, '\0');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  }
  sync();
  const auto size = std::filesystem::file_size(fill);
  std::filesystem::resize_file(fill, size > static_cast<uintmax_t>(free_kb) * 1024
                                         ? size - static_cast<uintmax_t>(free_kb) * 1024
                                         : 0);
  sync();
  ASSERT_GE(FreeKilobytes(dir), free_kb / 2);
}

// Exit 0, or exit 1 with a line of the tool's own.
void ExpectCleanEnd(const ToolResult& result, const std::string& what) {
  EXPECT_TRUE(result.exit_code == 0 || result.exit_code == 1)
      << what << ": exit " << result.exit_code << " (-1: ended by a signal)";
  if (result.exit_code == 1) {
    EXPECT_EQ(0u, result.err.rfind("phonesetting: ", 0)) << what << ": " << result.err;
  }
}

TEST(StoreFullDisk, OnASmallExt4EveryVerbEndsCleanlyAndTheStoreWorksWhenRoomReturns) {
#ifdef PS_CROSS_BUILD
  GTEST_SKIP() << "the tool runs as a native process";
#endif
  TempDir scratch;
  const std::string mount_point = scratch.path() + "/mnt";
  const std::string why = MountSmallExt4(scratch.path() + "/image", mount_point);
  if (!why.empty()) GTEST_SKIP() << "no small file system to fill (" << why << ")";
  const std::string home = mount_point + "/home";
  const std::string fill = mount_point + "/fill";
  const std::vector<std::vector<std::string>> verbs = {
      {"get", "1", "1"}, {"set", "2", "1", "y"}, {"save", "2"},   {"show"},
      {"powercycle"},    {"account", "show", "0"}, {"changes"},
  };
  int failed_cleanly = 0;
  for (long free_kb : {8L, 30L, 60L, 100L}) {
    SCOPED_TRACE(std::to_string(free_kb) + " KB free");
    std::filesystem::remove_all(home);
    std::filesystem::create_directory(home);
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    ASSERT_EQ(0, RunTool(home, {"set", "1", "1", "kept"}).exit_code);
    ASSERT_EQ(0, RunTool(home, {"save", "1"}).exit_code);
    LeaveFree(mount_point, fill, free_kb);
    for (const auto& verb : verbs) {
      const ToolResult result = RunTool(home, verb);
      ExpectCleanEnd(result, verb[0]);
      failed_cleanly += result.exit_code == 1;
    }
    // Sets until the disk is full.
    for (int item = 0; item < 40; ++item) {
      const ToolResult result =
          RunTool(home, {"set", "3", std::to_string(item), std::string(2000, 'v')});
      ExpectCleanEnd(result, "set " + std::to_string(item));
      if (result.exit_code != 0) break;
    }
    std::filesystem::remove(fill);
    ASSERT_EQ(0, RunTool(home, {"set", "4", "1", "back"}).exit_code);
    EXPECT_EQ(0, RunTool(home, {"save", "4"}).exit_code);
    EXPECT_EQ("back\n", RunTool(home, {"get", "4", "1"}).out);
    EXPECT_EQ(0, RunTool(home, {"powercycle"}).exit_code);
    EXPECT_EQ("kept\n", RunTool(home, {"get", "1", "1"}).out);
  }
  EXPECT_GT(failed_cleanly, 0) << "the disk was never full enough to fail a verb";
  umount2(mount_point.c_str(), MNT_DETACH);
}

// The index of the live file cannot grow: the open fails with its reason, and succeeds once
// there is room again.
TEST(StoreFullDisk, AnIndexThatCannotGrowFailsTheOpenWithItsReason) {
  phonehost::SetLogLevel(phonehost::LogLevel::None);
  TempDir dir;
  {
    auto store = phonehost::MakeSqliteBackend(dir.path() + "/store.db");
    ASSERT_NE(nullptr, store);
    ASSERT_EQ(0, store->Set(1, 1, "kept"));
    ASSERT_EQ(0, store->Save(1));
  }
  phonehost::store::InjectFault(phonehost::store::FaultKind::kSpace, 1);
  std::string why;
  auto refused = phonehost::MakeSqliteBackend(dir.path() + "/store.db", "", &why);
  phonehost::store::ClearFaults();
  EXPECT_EQ(nullptr, refused);
  EXPECT_NE(std::string::npos, why.find("disk is full")) << why;
  auto store = phonehost::MakeSqliteBackend(dir.path() + "/store.db");
  ASSERT_NE(nullptr, store);
  std::string value;
  EXPECT_TRUE(store->Get(1, 1, &value));
  EXPECT_EQ("kept", value);
}

}  // namespace
