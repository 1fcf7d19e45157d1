/*
 * Checks which DOS errors rename, delete and exclusive create give, and that a refused call leaves
 * the files as they were. It also checks that names and handles on one file agree on its device
 * and inode. Files are set up and inspected by host path through scratch while the calls under
 * test go through dos, so the results do not rest on DosFileSystem's own view. The host beneath is
 * shared with the test, which can arm it to fail a call.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>

#include "machine/dos_fixture.h"
#include "support/failing_file_system.h"

namespace {

using jox_test::Call;
using jox_test::FailingFileSystem;

class DosRenameDelete : public jox_test::DosFixture {
 protected:
  DosRenameDelete() : DosRenameDelete(std::make_shared<FailingFileSystem>()) {}
  // host must be the very object that dos uses, or the failures armed in the last test would never
  // reach it.
  explicit DosRenameDelete(std::shared_ptr<FailingFileSystem> failing) : DosFixture(failing), host(failing) {}

  // a.bin, a read-only ro.bin and a directory dir.
  void PutFileReadOnlyFileAndDirectory() const {
    scratch.Put("a.bin", "a");
    scratch.Put("ro.bin", "r");
    ::chmod(scratch.Path("ro.bin").c_str(), 0444);
    std::filesystem::create_directory(scratch.Path("dir"));
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(scratch.Path(name)); }

  std::shared_ptr<FailingFileSystem> host;
};

TEST_F(DosRenameDelete, RenameMovesAFileAndReplacesAnExistingOne) {
  scratch.Put("new.tmp", "fresh");
  scratch.Put("old.pak", "stale");
  std::filesystem::create_directory(scratch.Path("sub"));
  // The target mixes a drive, host slashes and a backslash, and lies in another directory under
  // another name. The second rename brings the file back over the "stale" one.
  EXPECT_EQ(dos.Rename("new.tmp", "C:" + scratch.Path() + "/sub\\old.pak"), 0);
  EXPECT_EQ(scratch.Get("sub/old.pak"), "fresh");
  EXPECT_EQ(dos.Rename("sub/old.pak", "old.pak"), 0);
  EXPECT_EQ(scratch.Get("old.pak"), "fresh");
  EXPECT_FALSE(Exists("new.tmp"));
  EXPECT_FALSE(Exists("sub/old.pak"));
}

TEST_F(DosRenameDelete, RenameRefusalsGiveDosErrors) {
  PutFileReadOnlyFileAndDirectory();
  // Every row is refused, so a.bin is still there for the next one. A missing source file gives 2
  // and a missing directory on either side gives 3; an empty name gives 2 as source but 3 as
  // target.
  struct Case {
    const char* from;
    const char* to;
    uint16_t error;
  } cases[] = {
      {"missing.bin", "b.bin", 2},  // no such file
      {"nodir\\a.bin", "b.bin", 3}, // no such directory
      {"a.bin", "nodir\\b.bin", 3},
      {"a.bin", "dir", 5},          // a directory is never replaced
      {"dir", "d2", 5},             // only files are renamed
      {"a.bin", "ro.bin", 5},       // nor is a read-only file
      {"a.bin", "D:\\b.bin", 15},
      {"", "b.bin", 2},
      {"a.bin", "", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(dos.Rename(c.from, c.to), c.error) << c.from << " -> " << c.to;
  // An error number alone would not show that both files kept their contents.
  EXPECT_EQ(scratch.Get("a.bin"), "a");
  EXPECT_EQ(scratch.Get("ro.bin"), "r");
}

TEST_F(DosRenameDelete, AnOpenFileIsNeitherRenamedNorReplacedNorDeleted) {
  scratch.Put("open.bin", "open");
  scratch.Put("other.bin", "other");
  const uint16_t handle = OpenExisting("open.bin", 2);
  // A POSIX host would allow all three calls on an open file, so the refusals have to come from
  // DosFileSystem's knowledge of its handles.
  EXPECT_EQ(dos.Rename("open.bin", "moved.bin"), 5);
  EXPECT_EQ(dos.Rename("other.bin", "open.bin"), 5);
  EXPECT_EQ(dos.Delete("open.bin"), 5);
  EXPECT_EQ(scratch.Get("open.bin"), "open");
  EXPECT_EQ(dos.Close(handle), 0);
  // The same delete works once the handle is closed, so the open handle was the only obstacle.
  EXPECT_EQ(dos.Delete("open.bin"), 0);
  EXPECT_FALSE(Exists("open.bin"));
}

TEST_F(DosRenameDelete, DeleteRemovesFilesOnly) {
  PutFileReadOnlyFileAndDirectory();
  EXPECT_EQ(dos.Delete("A.BIN"), 2);  // the host keeps case
  EXPECT_EQ(dos.Delete("missing"), 2);
  EXPECT_EQ(dos.Delete("nodir/a.bin"), 3);
  EXPECT_EQ(dos.Delete("dir"), 5);
  // POSIX removal depends on the directory's permissions, not on the file's mode, so the host
  // alone would let this file go.
  EXPECT_EQ(dos.Delete("ro.bin"), 5);
  EXPECT_EQ(dos.Delete(""), 2);
  EXPECT_EQ(dos.Delete(".\\a.bin"), 0);
  EXPECT_FALSE(Exists("a.bin"));
  EXPECT_TRUE(Exists("ro.bin"));
}

TEST_F(DosRenameDelete, CreateNewNeverTouchesAnExistingFile) {
  scratch.Put("there.bin", "keep");
  uint16_t handle = 0;
  EXPECT_EQ(dos.CreateNew("there.bin", handle), 80);
  // An ordinary create would have emptied the file; the kept contents show that error 80 came
  // before any change.
  EXPECT_EQ(scratch.Get("there.bin"), "keep");
  EXPECT_EQ(dos.CreateNew("nodir\\x.bin", handle), 3);
  ASSERT_EQ(dos.CreateNew("fresh.bin", handle), 0);
  uint32_t done = 0;
  EXPECT_EQ(dos.Write(handle, "abc", 3, done), 0);
  EXPECT_EQ(dos.Close(handle), 0);
  EXPECT_EQ(scratch.Get("fresh.bin"), "abc");
}

// Names spelled in any way, hard links and symbolic links all lead to the
// same identity as a handle on the file.
TEST_F(DosRenameDelete, IdentityFollowsEverySpellingOfOneFile) {
  scratch.Put("pak0.pak", "pack");
  scratch.Put("other.pak", "other");
  std::filesystem::create_directory(scratch.Path("sub"));
  std::filesystem::create_hard_link(scratch.Path("pak0.pak"), scratch.Path("sub/hard.pak"));
  // A hard link shares the file's inode, but a symbolic link has its own, so soft.pak matches only
  // if the link is followed.
  std::filesystem::create_symlink(scratch.Path("pak0.pak"), scratch.Path("soft.pak"));
  const uint16_t handle = OpenExisting("pak0.pak", 2);
  uint64_t device = 0, inode = 0;
  ASSERT_EQ(dos.HandleIdentity(handle, device, inode), 0);
  const std::string spellings[] = {"pak0.pak", ".\\pak0.pak", "sub\\..\\pak0.pak", "sub/hard.pak", "soft.pak",
                                   scratch.DosPath() + "\\pak0.pak", "C:" + scratch.Path() + "/sub/../pak0.pak"};
  for (const std::string& name : spellings) {
    uint64_t d = 0, i = 0;
    EXPECT_EQ(dos.NameIdentity(name, d, i), 0) << name;
    // Both numbers must agree, because an inode number is unique only within one device.
    EXPECT_TRUE(d == device && i == inode) << name;
  }
  uint64_t d = 0, i = 0;
  EXPECT_EQ(dos.NameIdentity("other.pak", d, i), 0);
  EXPECT_FALSE(d == device && i == inode);
  EXPECT_EQ(dos.NameIdentity("missing.pak", d, i), 2);
  EXPECT_EQ(dos.NameIdentity("nodir\\x", d, i), 3);
  // The one handle opened here is not 19, so this number names no open file and gives 6.
  EXPECT_EQ(dos.HandleIdentity(19, d, i), 6);
}

TEST_F(DosRenameDelete, HostFailuresOfRenameAndDeleteGiveDosErrors) {
  scratch.Put("a.bin", "a");
  scratch.Put("b.bin", "b");
  // EIO from a rename becomes 5, not the 29 that a failed write gives, while EXDEV, a move across
  // file systems, has its own number 17.
  host->FailCall(jox_test::Call::Rename, 1, EIO);
  EXPECT_EQ(dos.Rename("a.bin", "b.bin"), 5);
  host->FailCall(jox_test::Call::Rename, 1, EXDEV);
  EXPECT_EQ(dos.Rename("a.bin", "b.bin"), 17);
  host->FailCall(jox_test::Call::Remove, 1, EACCES);
  EXPECT_EQ(dos.Delete("a.bin"), 5);
  // The file exists, so the 2 can only come from the host's answer, as when a file vanishes just
  // before its removal.
  host->FailCall(jox_test::Call::Remove, 1, ENOENT);
  EXPECT_EQ(dos.Delete("a.bin"), 2);
  // The armed calls failed without touching the disk, so both files must still be there with their
  // own contents.
  EXPECT_EQ(scratch.Get("a.bin"), "a");
  EXPECT_EQ(scratch.Get("b.bin"), "b");
}

}  // namespace
