// The real program killed at each of its system calls in turn during F7:
// the target is as it was or the whole copy, at most one work file is left
// beside it at any time, and the next rebuild there removes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pack_check.h"
#include "support/scratch_directory.h"
#include "support/syscall_kills.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> WorkFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with("JOX$")) found.push_back(entry.path().filename());
  return found;
}

TEST(RebuildKills, AtEveryCallLeaveAtMostOneWorkFileWhichTheNextRebuildRemoves) {
  if (!jox_test::StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  jox_test::ScratchDirectory dir;
  const std::string pack = BuildPack({{"a.txt", std::string(700, 'a')}, {"b.txt", "b"}}) + "gap";
  const std::string old = "an old file of the target's name";
  const std::string command = std::string("env JOX_HOST=headless JOX_KEYS='F7 +10 y \"out.pak\" Enter +10 x Esc' ") +
                              JOX_BINARY + " test.pak";
  dir.Put("test.pak", pack);
  dir.Put("out.pak", old);
  const auto positions = jox_test::SyscallPositions(dir.Path(), command);
  ASSERT_GT(positions.size(), 50u);
  const std::string made = dir.Get("out.pak");
  ASSERT_NE(made, old);
  ASSERT_TRUE(WorkFiles(dir.Path()).empty());
  size_t killed = 0, leftAFile = 0;
  for (const auto& [kind, n] : positions) {
    dir.Put("out.pak", old);
    if (!jox_test::KilledAt(dir.Path(), command, kind, n)) continue;
    ++killed;
    const std::string at = kind + " #" + std::to_string(n);
    EXPECT_EQ(dir.Get("test.pak"), pack) << "killed at " << at;
    const std::string target = dir.Get("out.pak");
    EXPECT_TRUE(target == old || target == made) << "killed at " << at;
    const std::vector<std::string> left = WorkFiles(dir.Path());
    EXPECT_LE(left.size(), 1u) << "killed at " << at;
    leftAFile += left.empty() ? 0 : 1;
  }
  EXPECT_GT(killed, 50u);
  EXPECT_GT(leftAFile, 10u);
  dir.Put("out.pak", old);
  ASSERT_EQ(jox_test::RunShell("cd " + jox_test::ShellQuote(dir.Path()) + " && " + command + " >/dev/null").exitCode, 0);
  EXPECT_EQ(dir.Get("out.pak"), made);
  EXPECT_TRUE(WorkFiles(dir.Path()).empty());
}

}  // namespace
