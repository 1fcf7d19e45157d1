#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "machine/dos_fixture.h"
#include "support/late_lock_file_system.h"

namespace fs = std::filesystem;

namespace {

// A directory "base" beside "outside", with links from base out of it.
class DosBelow : public jox_test::DosFixture {
 protected:
  // Link targets are relative to base, so "../outside" is its sibling. "loop" points to itself,
  // and "dangling" names a missing file outside, which a create that followed it would make.
  // Entering base comes last, since the tests' DOS names are relative to it.
  void SetUp() override {
    fs::create_directories(scratch.Path("base/sub"));
    fs::create_directory(scratch.Path("outside"));
    scratch.Put("outside/victim", "victim");
    scratch.Put("base/old", "old bytes");
    scratch.Put("base/file", "f");
    fs::create_directory_symlink("../outside", scratch.Path("base/linkdir"));
    fs::create_symlink("../outside/victim", scratch.Path("base/linkfile"));
    fs::create_symlink("../outside/new", scratch.Path("base/dangling"));
    fs::create_symlink("loop", scratch.Path("base/loop"));
    ASSERT_EQ(dos.ChangeDirectory("base"), 0);
  }

  std::set<std::string> Outside() const {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch.Path("outside"))) names.insert(e.path().filename().string());
    return names;
  }

  // The handle is closed at once, so that it cannot stand in the way of later creates.
  uint16_t Create(const std::string& name) {
    uint16_t handle = 0;
    const uint16_t error = dos.CreateBelow(name, handle);
    if (error == 0) {
      EXPECT_EQ(dos.Close(handle), 0);
    }
    return error;
  }

  // Every way a name could leave the base or go through a link, and what
  // the create must give.
  void CreatesFollowNoLinkAndGoNoHigher() {
    // The errors are DOS codes: 2 no such file, 3 no such path, 5 access denied. A link gives 5
    // both as the last part and on the way, and so does climbing above base: "sub\\..\\..\\x" goes
    // down one level and up two. A plain file or a missing directory on the way gives 3.
    struct Case {
      const char* name;
      uint16_t error;
    } const cases[] = {
        {"new", 0},          {"sub\\new", 0},   {"sub/./new2", 0},  {"old", 0},
        {"linkfile", 5},     {"dangling", 5},   {"linkdir\\x", 5},  {"loop\\x", 5},
        {"loop", 5},         {"sub", 5},        {"file\\x", 3},     {"missing\\x", 3},
        {"..\\outside\\x", 5}, {"sub\\..\\..\\x", 5}, {"\\tmp\\x", 5}, {"C:x", 5},
        {"", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Create(c.name), c.error) << c.name;
    // A create that followed "dangling" would have left "new" here.
    EXPECT_EQ(Outside(), std::set<std::string>{"victim"});
    EXPECT_EQ(scratch.Get("outside/victim"), "victim");
    EXPECT_EQ(scratch.Get("base/old"), "");
    EXPECT_TRUE(fs::exists(scratch.Path("base/sub/new")));
    EXPECT_TRUE(fs::exists(scratch.Path("base/sub/new2")));
  }
};

// The kernel without openat2, as some older ones and container filters are:
// the same names are walked level by level.
void HideOpenat2() {
  // On a match the jump falls through to the ENOSYS return; otherwise it skips one instruction, to
  // the allow.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_openat2, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // An unprivileged process may install a filter only after setting no-new-privileges, so the
  // order of the calls matters.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    ::_exit(2);
  // ENOSYS, and not an error about the null argument, proves the filter is in force.
  if (::syscall(SYS_openat2, AT_FDCWD, ".", nullptr, 0) != -1 || errno != ENOSYS) ::_exit(3);
}

}  // namespace

TEST_F(DosBelow, CreateFollowsNoLinkAndGoesNoHigher) { CreatesFollowNoLinkAndGoNoHigher(); }

TEST_F(DosBelow, CreateFollowsNoLinkAndGoesNoHigherWithoutOpenat2) {
  // A seccomp filter cannot be removed again, so it is installed in a child process. The exit code
  // carries the result: 1 for a failed check, 2 or 3 when hiding the call failed.
  EXPECT_EXIT(
      {
        HideOpenat2();
        CreatesFollowNoLinkAndGoNoHigher();
        ::_exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(DosBelow, MakeDirectoryFollowsNoLinkAndKeepsWhatIsThere) {
  struct Case {
    const char* name;
    uint16_t error;
  } const cases[] = {
      {"made", 0}, {"made\\deeper", 0}, {"sub", 0}, {"made", 0},
      {"linkdir", 5}, {"linkdir\\x", 5}, {"loop", 5}, {"file", 5}, {"file\\x", 3}, {"..\\x", 5},
  };
  // "made" comes twice and "sub" exists beforehand: a directory already there counts as success,
  // while a link to one gives 5.
  for (const Case& c : cases) EXPECT_EQ(dos.MakeDirectoryBelow(c.name), c.error) << c.name;
  EXPECT_TRUE(fs::is_directory(scratch.Path("base/made/deeper")));
  EXPECT_EQ(Outside(), std::set<std::string>{"victim"});
}

TEST_F(DosBelow, NamesAreResolvedFromTheDirectoryOnceEntered) {
  ASSERT_EQ(Create("first"), 0);
  // The directory's path now leads elsewhere: names still go where it was.
  fs::rename(scratch.Path("base"), scratch.Path("moved"));
  // A lookup by path would now create "second" and "third" in outside.
  fs::create_directory_symlink("outside", scratch.Path("base"));
  EXPECT_EQ(Create("second"), 0);
  EXPECT_EQ(dos.MakeDirectoryBelow("third"), 0);
  EXPECT_TRUE(fs::exists(scratch.Path("moved/second")));
  EXPECT_TRUE(fs::is_directory(scratch.Path("moved/third")));
  EXPECT_EQ(Outside(), std::set<std::string>{"victim"});
}

TEST_F(DosBelow, ANamesFileIsTheSameWhetherTheDirectoryIsHeldOrNot) {
  scratch.Put("base/sub/real", "r");
  fs::create_symlink("real", scratch.Path("base/sub/link"));
  // Identities (or errors) of names, links followed, before and after the
  // current directory is held open.
  auto identities = [&] {
    std::vector<std::string> seen;
    for (const char* name : {"sub/real", "sub/link", "linkfile", "sub\\REAL", "sub/none", "none/x", "..\\outside\\victim"}) {
      uint64_t device = 0, inode = 0;
      const uint16_t error = dos.NameIdentity(name, device, inode);
      seen.push_back(std::to_string(error) + ":" + std::to_string(device) + ":" + std::to_string(inode));
    }
    return seen;
  };
  const std::vector<std::string> before = identities();
  ASSERT_EQ(Create("first"), 0);
  EXPECT_EQ(identities(), before);
  uint64_t device = 0, inode = 0, linkDevice = 0, linkInode = 0;
  ASSERT_EQ(dos.NameIdentity("sub/real", device, inode), 0);
  ASSERT_EQ(dos.NameIdentity("sub/link", linkDevice, linkInode), 0);
  EXPECT_EQ(std::make_pair(linkDevice, linkInode), std::make_pair(device, inode));
  // 2 when only the last part is missing, 3 when the directory before it is.
  EXPECT_EQ(dos.NameIdentity("sub/none", device, inode), 2);
  EXPECT_EQ(dos.NameIdentity("none/x", device, inode), 3);
}

TEST_F(DosBelow, AFileOpenForWritingIsNeitherEmptiedNorWrittenThroughAnotherName) {
  scratch.Put("base/pack", "PACK bytes");
  fs::create_hard_link(scratch.Path("base/pack"), scratch.Path("base/hard"));
  fs::create_symlink("pack", scratch.Path("base/soft"));
  uint16_t pack = 0;
  ASSERT_EQ(dos.Open("pack", 2, pack), 0);
  uint16_t other = 0;
  // One file by its own name, a hard link, a path through the parent and a symbolic link. Each
  // must give 32, the DOS sharing violation, for writing modes 2 and 1.
  for (const char* name : {"pack", "hard", "..\\base\\pack", "soft"}) {
    EXPECT_EQ(dos.Create(name, other), 32) << name;
    EXPECT_EQ(dos.Open(name, 2, other), 32) << name;
    EXPECT_EQ(dos.Open(name, 1, other), 32) << name;
  }
  EXPECT_EQ(dos.CreateBelow("pack", other), 32);
  EXPECT_EQ(dos.CreateBelow("hard", other), 32);
  // Reading it through another handle is fine.
  ASSERT_EQ(dos.Open("hard", 0, other), 0);
  EXPECT_EQ(dos.Close(other), 0);
  EXPECT_EQ(dos.Close(pack), 0);
  // Open for reading with writes denied (0x20), it is just as safe.
  ASSERT_EQ(dos.Open("pack", 0x20, pack), 0);
  EXPECT_EQ(dos.Open("hard", 2, other), 32);
  EXPECT_EQ(dos.Create("soft", other), 32);
  EXPECT_EQ(dos.Close(pack), 0);
  ASSERT_EQ(dos.Open("hard", 2, other), 0);
  EXPECT_EQ(dos.Close(other), 0);
  // A refused create must not have emptied the file before it failed.
  EXPECT_EQ(scratch.Get("base/pack"), "PACK bytes");
}

// A file of the name is replaced as a name: a new file, put in its place at
// close with a new file's mode, so that another name of the old file (a
// hard link from outside) keeps what it held. On file systems with
// nameless files and on those without.
TEST(DosReplace, AnExistingFileIsReplacedAsANameAndNeverWrittenThrough) {
  const mode_t mask = ::umask(022);
  for (const bool anonymousFiles : {true, false}) {
    SCOPED_TRACE(anonymousFiles ? "nameless files" : "named stand-ins");
    jox_test::ScratchDirectory scratch;
    fs::create_directories(scratch.Path("base/sub"));
    fs::create_directory(scratch.Path("outside"));
    scratch.Put("outside/victim", "victim");
    fs::permissions(scratch.Path("outside/victim"), fs::perms::owner_read | fs::perms::owner_write);
    fs::create_hard_link(scratch.Path("outside/victim"), scratch.Path("base/sub/hard"));
    scratch.Put("base/readonly", "kept");
    fs::permissions(scratch.Path("base/readonly"), fs::perms::owner_read);
    {
      machine::DosFileSystem dos(host_files::MakePosixFileSystem(anonymousFiles), scratch.Path("base"));
      uint16_t handle = 0;
      ASSERT_EQ(dos.CreateBelow("sub\\hard", handle), 0);
      uint32_t done = 0;
      ASSERT_EQ(dos.Write(handle, "new bytes", 9, done), 0);
      EXPECT_EQ(scratch.Get("base/sub/hard"), "victim");  // until it is closed
      ASSERT_EQ(dos.Close(handle), 0);
      EXPECT_EQ(dos.CreateBelow("readonly", handle), 5);
      // A program that ends with the file still open (a run-time error, a
      // break) leaves the old one.
      ASSERT_EQ(dos.CreateBelow("sub\\hard", handle), 0);
      ASSERT_EQ(dos.Write(handle, "half", 4, done), 0);
    }
    EXPECT_EQ(scratch.Get("outside/victim"), "victim");
    EXPECT_EQ(scratch.Get("base/sub/hard"), "new bytes");
    EXPECT_EQ(scratch.Get("base/readonly"), "kept");
    struct stat st {};
    ASSERT_EQ(::stat(scratch.Path("base/sub/hard").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_nlink, 1u);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(scratch.Path("base/sub"))) names.insert(e.path().filename().string());
    EXPECT_EQ(names, std::set<std::string>{"hard"});
  }
  ::umask(mask);
}

TEST(DosLock, AWriterLocksOutAnotherWriterUntilItCloses) {
  jox_test::ScratchDirectory scratch;
  scratch.Put("pack", "PACK");
  machine::DosFileSystem first(host_files::MakePosixFileSystem(), scratch.Path());
  machine::DosFileSystem second(host_files::MakePosixFileSystem(), scratch.Path());
  uint16_t a = 0, b = 0;
  ASSERT_EQ(first.Open("pack", 2, a), 0);
  EXPECT_EQ(first.Lock(a), 0);
  ASSERT_EQ(second.Open("pack", 2, b), 0);
  EXPECT_EQ(second.Lock(b), 33);
  EXPECT_EQ(second.Close(b), 0);
  ASSERT_EQ(second.Open("pack", 0, b), 0);
  EXPECT_EQ(second.Lock(b), 33);  // a reader's shared lock meets the writer's too
  EXPECT_EQ(second.Close(b), 0);
  EXPECT_EQ(first.Close(a), 0);
  ASSERT_EQ(second.Open("pack", 2, b), 0);
  EXPECT_EQ(second.Lock(b), 0);
  EXPECT_EQ(second.Close(b), 0);
}

// A pack that another program replaced between the open and the lock is
// held by a handle nobody sees: the lock is refused as one in the way, and
// the name's new file is left to others.
TEST(DosLock, AFileReplacedBeforeTheLockIsRefused) {
  jox_test::ScratchDirectory scratch;
  scratch.Put("pack", "old");
  scratch.Put("new", "new");
  machine::DosFileSystem dos(std::make_shared<jox_test::LateLockFileSystem>([&] {
                               std::filesystem::rename(scratch.Path("new"), scratch.Path("pack"));
                             }),
                             scratch.Path());
  uint16_t handle = 0;
  ASSERT_EQ(dos.Open("pack", 2, handle), 0);
  EXPECT_EQ(dos.Lock(handle), 33);
  EXPECT_EQ(dos.Close(handle), 0);
  ASSERT_EQ(dos.Open("pack", 2, handle), 0);
  EXPECT_EQ(dos.Lock(handle), 0);
  EXPECT_EQ(dos.Close(handle), 0);
}
