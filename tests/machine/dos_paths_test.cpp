/*
 * Checks how DOS names become host paths and back, through drive prefixes, both slashes, dot
 * parts, CP437 text and a current directory held by each DosFileSystem. Tests place files in the
 * scratch tree by host name, reach them by DOS name, and compare contents, directory text or error
 * numbers. Where a test needs another start directory or another host, it builds its own
 * DosFileSystem beside the fixture's dos.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos_file_system.h"
#include "support/counting_file_system.h"
#include "machine/dos_fixture.h"

namespace {

using machine::DosFileSystem;
using host_files::MakePosixFileSystem;

class DosPaths : public jox_test::DosFixture {
 protected:
  // The base has already built scratch and dos when this body runs, so the tree can be filled here
  // and relative names such as sub\f.txt resolve against it.
  DosPaths() {
    std::filesystem::create_directory(scratch.Path("sub"));
    scratch.Put("sub/f.txt", "inside");
  }

  // Returns either the contents or "error N", so one string comparison covers both outcomes. It
  // reads once into 64 bytes, so a longer file would come back cut; the length comes from done,
  // not from a closing zero.
  std::string ReadWhole(const std::string& name) {
    uint16_t handle = 0;
    if (uint16_t error = dos.Open(name, 0, handle)) return "error " + std::to_string(error);
    char text[64] = {};
    uint32_t done = 0;
    dos.Read(handle, text, sizeof text, done);
    dos.Close(handle);
    return std::string(text, done);
  }

  std::string Current() {
    std::string path;
    dos.GetCurrentDirectory(path);
    return path;
  }
};

TEST_F(DosPaths, EveryFormOfANameReachesTheSameFile) {
  // The two strings name one directory in DOS and host form. Below, substr(1) drops the drive
  // letter so that a lower-case one can replace it, and the last name climbs out of the scratch
  // directory and back in by its own final component.
  const std::string dosHere = scratch.DosPath();
  const std::string hostHere = scratch.Path();
  const std::vector<std::string> names = {
      dosHere + "\\sub\\f.txt", "c" + dosHere.substr(1) + "\\sub\\f.txt", hostHere + "/sub/f.txt",
      "C:" + hostHere + "/sub\\f.txt", "sub\\f.txt", "sub/f.txt", "C:sub\\f.txt", ".\\sub\\.\\f.txt",
      "sub\\..\\sub\\f.txt", "sub\\\\f.txt", "..\\" + hostHere.substr(hostHere.rfind('/') + 1) + "\\sub\\f.txt",
  };
  for (const std::string& name : names) EXPECT_EQ(ReadWhole(name), "inside") << name;
}

TEST_F(DosPaths, CurrentDirectoryReadsBackAsDrivePath) {
  EXPECT_EQ(Current(), scratch.DosPath());
  EXPECT_EQ(dos.ChangeDirectory("sub"), 0);
  EXPECT_EQ(Current(), scratch.DosPath() + "\\sub");
  EXPECT_EQ(ReadWhole("f.txt"), "inside");
  EXPECT_EQ(dos.ChangeDirectory(".."), 0);
  EXPECT_EQ(Current(), scratch.DosPath());
  // The root reads back with its backslash, while other directories read back without one, even
  // when they were entered with one. Going up from the root gives 3 and stays put, and an empty
  // name succeeds without moving.
  EXPECT_EQ(dos.ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(Current(), "C:\\");
  EXPECT_EQ(dos.ChangeDirectory(".."), 3);
  EXPECT_EQ(Current(), "C:\\");
  EXPECT_EQ(dos.ChangeDirectory(scratch.DosPath() + "\\sub\\"), 0);
  EXPECT_EQ(Current(), scratch.DosPath() + "\\sub");
  EXPECT_EQ(dos.ChangeDirectory(""), 0);
  EXPECT_EQ(Current(), scratch.DosPath() + "\\sub");
}

TEST_F(DosPaths, HostProcessDirectoryNeverChanges) {
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  // The current directory belongs to the DosFileSystem object. A host chdir here would shift
  // relative paths for the whole process.
  ASSERT_EQ(dos.ChangeDirectory(scratch.DosPath() + "\\sub"), 0);
  char after[PATH_MAX];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST_F(DosPaths, EmptyStartDirectoryIsTheHostProcessDirectory) {
  char here[PATH_MAX];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  DosFileSystem fromHere(host_files::MakePosixFileSystem(), "");
  std::string path;
  fromHere.GetCurrentDirectory(path);
  // The expected text goes through the same host-to-DOS conversion, so the test holds wherever the
  // process was started.
  EXPECT_EQ(path, fromHere.DosNameOfHostPath(here));
}

TEST_F(DosPaths, NamesKeepTheirCase) {
  uint16_t handle = 0;
  ASSERT_EQ(dos.Create("MixedCase.TXT", handle), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_TRUE(std::filesystem::exists(scratch.Path("MixedCase.TXT")));
  // Only the case differs from what exists, so this rests on a host that tells case apart. A file
  // not found gives 2, a directory not found gives 3.
  EXPECT_EQ(dos.Open("mixedcase.txt", 0, handle), 2);
  EXPECT_EQ(dos.ChangeDirectory("SUB"), 3);
}

TEST_F(DosPaths, Cp437NamesBecomeUtf8OnTheHost) {
  uint16_t handle = 0;
  // Byte 82 is e acute in CP437 and becomes C3 A9 in UTF-8; 9C is the pound sign and becomes C2
  // A3. The last check goes the other way and gets the CP437 bytes back.
  ASSERT_EQ(dos.MakeDirectory("r\x82sum\x82"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("r\xC3\xA9sum\xC3\xA9")));
  ASSERT_EQ(dos.Create("r\x82sum\x82\\caf\x82 \x9C.txt", handle), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_TRUE(std::filesystem::exists(scratch.Path("r\xC3\xA9sum\xC3\xA9/caf\xC3\xA9 \xC2\xA3.txt")));
  ASSERT_EQ(dos.ChangeDirectory("r\x82sum\x82"), 0);
  EXPECT_EQ(Current(), scratch.DosPath() + "\\r\x82sum\x82");
}

TEST_F(DosPaths, NameEndsAtItsFirstNulByte) {
  // The explicit length keeps the zero byte and the tail in the string: 9 for the name, 1 for the
  // zero and 4 for "junk" make 14. Without it the literal would end at the zero and test nothing.
  EXPECT_EQ(ReadWhole(std::string("sub\\f.txt\0junk", 14)), "inside");
}

// A host name with characters CP437 lacks reads back with '?' in their
// place, and that read-back still leads to the same directory.
TEST_F(DosPaths, CurrentDirectoryBeyondCp437StillLeadsBack) {
  const std::string hostName = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters
  std::filesystem::create_directory(scratch.Path(hostName));
  scratch.Put(hostName + "/x.txt", "far");
  DosFileSystem there(host_files::MakePosixFileSystem(), scratch.Path(hostName));
  std::string path;
  there.GetCurrentDirectory(path);
  // Each character takes three UTF-8 bytes but gives one question mark, so the result is two marks
  // and not six.
  EXPECT_EQ(path, scratch.DosPath() + "\\??");
  ASSERT_EQ(there.ChangeDirectory("C:\\"), 0);
  ASSERT_EQ(there.ChangeDirectory(path), 0);
  std::string back;
  there.GetCurrentDirectory(back);
  EXPECT_EQ(back, path);
  uint16_t handle = 0;
  // Only the real directory holds x.txt, so this open proves more than the matching text does.
  EXPECT_EQ(there.Open("x.txt", 0, handle), 0);
}

TEST_F(DosPaths, HostPathsAreNamedAsDriveC) {
  EXPECT_EQ(dos.DosNameOfHostPath("/opt/Jox/bin/jox"), "C:\\opt\\Jox\\bin\\jox");
  EXPECT_EQ(dos.DosNameOfHostPath("/opt/./Jox/../jox"), "C:\\opt\\jox");
  char self[PATH_MAX] = {};
  // readlink adds no closing zero; the zeroed array and the byte held back supply it. An empty
  // host path stands for the running program.
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(dos.DosNameOfHostPath(""), dos.DosNameOfHostPath(self));
}

// Reports more room than a DOS drive can name.
class RoomyFileSystem final : public jox_test::ForwardingFileSystem {
 public:
  RoomyFileSystem() : ForwardingFileSystem(host_files::MakePosixFileSystem()) {}
  int FreeSpace(const std::string&, uint64_t& bytes) override {
    // This is 2^40 bytes. Cut down to 32 bits it would be 0, so a plain cast would report a full
    // disk instead of the limit 0x7FFFFFFF.
    bytes = uint64_t{1} << 40;
    return 0;
  }

 protected:
  int Before(jox_test::Call) override { return 0; }
};

TEST_F(DosPaths, FreeSpaceIsClampedToTheLargestSignedDosValue) {
  DosFileSystem roomy(std::make_shared<RoomyFileSystem>(), scratch.Path());
  EXPECT_EQ(roomy.FreeSpace(), 0x7FFFFFFFu);
  // The real host's free space varies, so only its bounds can be checked.
  EXPECT_GT(dos.FreeSpace(), 0u);
  EXPECT_LE(dos.FreeSpace(), 0x7FFFFFFFu);
}

}  // namespace

// Named from outside (the command line), a file whose name CP437 cannot
// spell opens by the text it reads as, in the start directory or further.
TEST_F(DosPaths, FilesNamedFromOutsideOpenWhateverTheirSpelling) {
  // The literal is split because a hex escape takes in every hex digit after it, and the c of "ck"
  // would become part of the byte.
  const std::string names[] = {"p\xC3\xA0" "ck\xE2\x82\xAC\xC3\xBC.pak",  // p, a grave, ck, euro, u umlaut
                               "\xE6\x97\xA5\xE6\x9C\xAC.pak",           // two CJK characters
                               "lat\xE9.pak"};                           // a Latin-1 byte, not UTF-8
  std::filesystem::create_directory(scratch.Path("d\xE2\x82\xAC"));
  scratch.Put("d\xE2\x82\xAC/in.pak", "deeper");
  for (const std::string& name : names) {
    // Each file holds its own name, so a match shows that the right file opened and not just some
    // file.
    scratch.Put(name, name);
    dos.KnowHostPath(name);
    EXPECT_EQ(ReadWhole(machine::DosTextOf(name)), name) << machine::DosTextOf(name);
  }
  // A grave is 85 and u umlaut is 81 in CP437, while the euro sign has no place there and turns
  // into a question mark.
  EXPECT_EQ(machine::DosTextOf(names[0]), "p\x85" "ck?\x81.pak");
  dos.KnowHostPath(scratch.Path("d\xE2\x82\xAC/in.pak"));
  // Here the question mark falls in a directory part of a full path, not in the file name.
  EXPECT_EQ(ReadWhole(machine::DosTextOf(scratch.Path("d\xE2\x82\xAC/in.pak"))), "deeper");
  // Names not handed over keep to the plain rule.
  scratch.Put("other\xE2\x82\xAC.pak", "x");
  // Without KnowHostPath the question mark is taken literally, and no host file has that name.
  EXPECT_EQ(ReadWhole("other?.pak"), "error 2");
}

// Only regular files open: a FIFO, a socket or a device is no file, and
// nothing blocks on it.
TEST_F(DosPaths, OnlyRegularFilesOpen) {
  ASSERT_EQ(mkfifo(scratch.Path("fifo").c_str(), 0600), 0);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = scratch.Path("sock");
  // Strictly smaller leaves room for a closing zero, which the zeroed address already holds.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  for (const std::string& name : {scratch.Path("fifo"), socketPath, std::string("/dev/null"), std::string("/dev/zero")}) {
    const std::string dosName = "C:" + name;
    // Opening a FIFO for reading or for writing alone would normally wait for the other end, so a
    // hang here also means failure.
    for (int access : {0, 1, 2}) {
      uint16_t handle = 0;
      EXPECT_EQ(dos.Open(dosName, static_cast<uint8_t>(access), handle), 2) << name;
    }
    uint16_t handle = 0;
    // Create answers 5 where Open answers 2: the name is taken by something that it refuses to
    // replace.
    EXPECT_EQ(dos.Create(dosName, handle), 5) << name;
  }
  close(listener);
}
