// Work files beside a new pack: one that a killed run left is removed by
// the next run that publishes there; one a live run holds, and any other
// name, stay.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "host_files/posix_file_system.h"
#include "support/scratch_directory.h"

namespace {

std::set<std::string> Names(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(WorkFiles, PublishingRemovesTheStaleOnesAndKeepsWhatALiveRunHolds) {
  for (const bool anonymous : {true, false}) {
    jox_test::ScratchDirectory dir;
    dir.Put(".jox-pak-1-0", "a killed run's copy");
    dir.Put(".jox-pak-2-0", "a live run's copy");
    dir.Put(".jox-pak-notes", "not a work file");
    const std::unique_ptr<host_files::FileSystem> live = host_files::MakePosixFileSystem();
    int held = -1;
    ASSERT_EQ(live->Open(dir.Path(".jox-pak-2-0"), host_files::OpenMode::ReadWrite, held), 0);
    ASSERT_EQ(live->Lock(held, dir.Path(".jox-pak-2-0"), true), 0);

    const std::unique_ptr<host_files::FileSystem> files = host_files::MakePosixFileSystem(anonymous);
    int fd = -1;
    ASSERT_EQ(files->CreateTemporary(dir.Path(), fd), 0);
    size_t done = 0;
    ASSERT_EQ(files->WriteAt(fd, "PACK", 4, 0, done), 0);
    ASSERT_EQ(files->Publish(fd, dir.Path("t.pak")), 0);
    // Published, it is no work file any more: others may lock the pack.
    int other = -1;
    ASSERT_EQ(live->Open(dir.Path("t.pak"), host_files::OpenMode::ReadWrite, other), 0);
    EXPECT_EQ(live->Lock(other, dir.Path("t.pak"), true), 0) << anonymous;
    live->Close(other);
    files->Close(fd);
    live->Close(held);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{".jox-pak-2-0", ".jox-pak-notes", "t.pak"})) << anonymous;
    EXPECT_EQ(dir.Get("t.pak"), "PACK");
  }
}

}  // namespace
