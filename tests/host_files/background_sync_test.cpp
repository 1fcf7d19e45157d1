#include "host_files/background_sync.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// A sync that fails on the thread is not lost: the file's next Take reports
// it, once (a pipe cannot be synced).
TEST(BackgroundSync, AFailedSyncIsReportedByTheNextTakeOnce) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  host_files::BackgroundSync sync;
  sync.Request(pipeEnds[1]);
  EXPECT_EQ(sync.Take(pipeEnds[1]), EINVAL);
  EXPECT_EQ(sync.Take(pipeEnds[1]), 0);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST(BackgroundSync, ASyncedFileReportsNoError) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_GE(std::fputs("data", file), 0);
  std::fflush(file);
  host_files::BackgroundSync sync;
  for (int i = 0; i < 3; ++i) sync.Request(::fileno(file));
  EXPECT_EQ(sync.Take(::fileno(file)), 0);
  std::fclose(file);
}

}  // namespace
