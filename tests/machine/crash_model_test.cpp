#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/crashing_file_system.h"
#include "support/crash_model.h"
#include "support/scratch_directory.h"

namespace {

using jox_test::CrashOutcome;
using jox_test::LateChange;

// (change, from, to) of each part, for comparing outcomes.
std::vector<std::vector<size_t>> Parts(const std::vector<CrashOutcome>& outcomes) {
  std::vector<std::vector<size_t>> all;
  for (const CrashOutcome& o : outcomes) {
    std::vector<size_t> flat;
    for (const jox_test::SurvivingPart& p : o) flat.insert(flat.end(), {p.change, p.from, p.to});
    all.push_back(flat);
  }
  return all;
}

}  // namespace

TEST(CrashModel, KeepsNoneOneTornAtASectorBoundaryOrAnyTwo) {
  // 1100 bytes from 500 cross the boundaries at 512, 1024 and 1536; a write inside
  // one sector and a truncation do not tear.
  const LateChange spanning{500, std::string(1100, 'a'), false}, inside{1030, "bb", false}, cut{700, "", true};
  const std::vector<std::vector<size_t>> expected = {
      {},
      {0, 0, 1100}, {0, 0, 12}, {0, 12, 1100}, {0, 0, 524}, {0, 524, 1100}, {0, 0, 1036}, {0, 1036, 1100},
      {1, 0, 2},
      {2, 0, 0},
      {0, 0, 1100, 1, 0, 2}, {0, 0, 1100, 2, 0, 0}, {1, 0, 2, 2, 0, 0},
  };
  EXPECT_EQ(Parts(jox_test::CrashOutcomes({&spanning, &inside, &cut})), expected);
  EXPECT_EQ(Parts(jox_test::CrashOutcomes({})), std::vector<std::vector<size_t>>{{}});
}

TEST(CrashModel, AFileComesBackAsItsSyncPlusWhatTheDiskMayHaveKept) {
  const jox_test::ScratchDirectory dir("jox-crash");
  jox_test::CrashingFileSystem files;
  int fd = -1;
  size_t done = 0;
  ASSERT_EQ(files.Open(dir.Path("f"), host_files::OpenMode::Create, fd), 0);
  ASSERT_EQ(files.Write(fd, std::string(1024, 'o').data(), 1024, done), 0);
  ASSERT_EQ(files.Sync(fd), 0);
  // Late: one write over both sectors, then one byte at the end.
  ASSERT_EQ(files.Seek(fd, 0), 0);
  ASSERT_EQ(files.Write(fd, std::string(1024, 'n').data(), 1024, done), 0);
  ASSERT_EQ(files.Write(fd, "z", 1, done), 0);
  files.CrashAfter(1);
  ASSERT_EQ(files.Write(fd, "lost", 4, done), 0);  // the last call that reaches the file
  EXPECT_NE(files.Write(fd, "gone", 4, done), 0);
  files.Close(fd);

  std::multiset<std::string> seen;
  for (const CrashOutcome& outcome : files.Outcomes()) {
    files.Restore(outcome);
    seen.insert(dir.Get("f"));
  }
  const std::string o(512, 'o'), n(512, 'n'), gap(1, '\0');
  const std::multiset<std::string> expected = {
      o + o,                                          // nothing kept
      n + n,           n + o,       o + n,            // the long write whole, or one of its sectors
      o + o + "z",     o + o + gap + "lost",          // one short write
      n + n + "z",     n + n + gap + "lost", o + o + "z" + "lost",  // any two, never three
  };
  EXPECT_EQ(seen, expected);
}
