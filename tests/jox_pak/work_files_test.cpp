// jox-pak killed at each of its system calls in turn while it makes a new
// pack: the pack is the old one or the new one, at most one work file is
// left in the directory at any time, and the next run there removes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pak_fixture.h"
#include "support/syscall_kills.h"

namespace {

namespace fs = std::filesystem;

struct Making {
  const char* name;
  std::string arguments;
  std::string target;  // the pack the verb writes
};

void PrintTo(const Making& making, std::ostream* out) { *out << making.name; }

std::vector<std::string> WorkFiles(const std::string& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(".jox-pak-")) found.push_back(entry.path().filename());
  return found;
}

class KilledAtEveryCall : public ::testing::TestWithParam<Making> {};

TEST_P(KilledAtEveryCall, LeavesAtMostOneWorkFileWhichTheNextRunRemoves) {
  if (!jox_test::StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  jox_test::ScratchDirectory dir;
  const std::vector<TestEntry> old = {{"a.txt", std::string(700, 'a')}, {"b.txt", "b"}};
  dir.Put("a.txt", "new a");
  const std::string command = jox_test::kJoxPak + " " + GetParam().arguments;
  const auto reset = [&] {
    dir.Put("t.pak", BuildPack(old) + "gap");
    dir.Put("out.pak", "an old file of the target's name");
  };
  reset();
  const auto positions = jox_test::SyscallPositions(dir.Path(), command);
  ASSERT_GT(positions.size(), 20u);
  const std::string made = dir.Get(GetParam().target);
  ASSERT_TRUE(WorkFiles(dir.Path()).empty());
  size_t killed = 0, leftAFile = 0;
  for (const auto& [kind, n] : positions) {
    // Twice where a kill leaves a work file: a second one never joins it.
    for (int round = 0; round < 2; ++round) {
      reset();
      if (!jox_test::KilledAt(dir.Path(), command, kind, n)) break;
      ++killed;
      const std::string at = kind + " #" + std::to_string(n);
      const std::string target = dir.Get(GetParam().target);
      EXPECT_TRUE(target == made || target == (GetParam().target == "t.pak" ? BuildPack(old) + "gap"
                                                                            : "an old file of the target's name"))
          << "killed at " << at;
      const std::vector<std::string> left = WorkFiles(dir.Path());
      EXPECT_LE(left.size(), 1u) << "killed at " << at;
      if (left.empty()) break;
      ++leftAFile;
    }
  }
  EXPECT_GT(killed, 20u);
  EXPECT_GT(leftAFile, 0u) << "no kill fell between the work file and its rename";
  reset();
  ASSERT_EQ(jox_test::RunPak(dir.Path(), GetParam().arguments).exitCode, 0);
  EXPECT_EQ(dir.Get(GetParam().target), made);
  EXPECT_TRUE(WorkFiles(dir.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Verbs, KilledAtEveryCall,
                         ::testing::Values(Making{"RebuildInPlace", "rebuild t.pak", "t.pak"},
                                           Making{"RebuildIntoAnother", "rebuild t.pak out.pak", "out.pak"},
                                           Making{"CreateOverAnExistingFile", "create out.pak a.txt", "out.pak"}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
