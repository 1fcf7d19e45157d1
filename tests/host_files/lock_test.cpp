// The lock of the host-file layer: taken, then the name checked again to
// lead to the locked file, so that a file replaced between an open and its
// lock is never taken for the one the name shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "host_files/posix_file_system.h"
#include "support/scratch_directory.h"

namespace {

struct Gap {
  const char* what;
  std::function<void(const jox_test::ScratchDirectory&)> meanwhile;  // between the open and the lock
  int lock;                                                           // what the lock answers
};

void PrintTo(const Gap& gap, std::ostream* out) { *out << gap.what; }

class LockAfterAGap : public ::testing::TestWithParam<Gap> {};

TEST_P(LockAfterAGap, AnswersWhetherTheNameStillLeadsToTheFile) {
  jox_test::ScratchDirectory dir;
  dir.Put("pack", "old");
  dir.Put("other", "new");
  const std::unique_ptr<host_files::FileSystem> files = host_files::MakePosixFileSystem();
  int fd = -1;
  ASSERT_EQ(files->Open(dir.Path("pack"), host_files::OpenMode::ReadWrite, fd), 0);
  GetParam().meanwhile(dir);
  EXPECT_EQ(files->Lock(fd, dir.Path("pack"), true), GetParam().lock);
  EXPECT_EQ(files->NameLeadsTo(dir.Path("pack"), fd), GetParam().lock);
  // A refused lock is not held: whatever now has the name can be locked.
  int again = -1;
  if (files->Open(dir.Path("pack"), host_files::OpenMode::ReadWrite, again) == 0) {
    EXPECT_EQ(files->Lock(again, dir.Path("pack"), true), GetParam().lock == 0 ? EAGAIN : 0);
    files->Close(again);
  }
  files->Close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, LockAfterAGap,
    ::testing::Values(Gap{"Nothing", [](const jox_test::ScratchDirectory&) {}, 0},
                      Gap{"Replaced",
                          [](const jox_test::ScratchDirectory& dir) {
                            std::rename(dir.Path("other").c_str(), dir.Path("pack").c_str());
                          },
                          ESTALE},
                      Gap{"Removed",
                          [](const jox_test::ScratchDirectory& dir) { std::remove(dir.Path("pack").c_str()); },
                          ESTALE}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
