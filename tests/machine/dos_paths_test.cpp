#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos_file_system.h"
#include "machine/dos_host_calls.h"
#include "machine/dos_fixture.h"

namespace {

using machine::DosFileSystem;
using machine::MakeRealFileSystem;

class DosPaths : public jox_test::DosFixture {
 protected:
  DosPaths() {
    std::filesystem::create_directory(scratch.Path("sub"));
    scratch.Put("sub/f.txt", "inside");
  }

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
  ASSERT_EQ(dos.ChangeDirectory(scratch.DosPath() + "\\sub"), 0);
  char after[PATH_MAX];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST_F(DosPaths, EmptyStartDirectoryIsTheHostProcessDirectory) {
  char here[PATH_MAX];
  ASSERT_NE(::getcwd(here, sizeof here), nullptr);
  DosFileSystem fromHere(MakeRealFileSystem(), "");
  std::string path;
  fromHere.GetCurrentDirectory(path);
  EXPECT_EQ(path, fromHere.DosNameOfHostPath(here));
}

TEST_F(DosPaths, NamesKeepTheirCase) {
  uint16_t handle = 0;
  ASSERT_EQ(dos.Create("MixedCase.TXT", handle), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_TRUE(std::filesystem::exists(scratch.Path("MixedCase.TXT")));
  EXPECT_EQ(dos.Open("mixedcase.txt", 0, handle), 2);
  EXPECT_EQ(dos.ChangeDirectory("SUB"), 3);
}

TEST_F(DosPaths, Cp437NamesBecomeUtf8OnTheHost) {
  uint16_t handle = 0;
  ASSERT_EQ(dos.MakeDirectory("r\x82sum\x82"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("r\xC3\xA9sum\xC3\xA9")));
  ASSERT_EQ(dos.Create("r\x82sum\x82\\caf\x82 \x9C.txt", handle), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  EXPECT_TRUE(std::filesystem::exists(scratch.Path("r\xC3\xA9sum\xC3\xA9/caf\xC3\xA9 \xC2\xA3.txt")));
  ASSERT_EQ(dos.ChangeDirectory("r\x82sum\x82"), 0);
  EXPECT_EQ(Current(), scratch.DosPath() + "\\r\x82sum\x82");
}

TEST_F(DosPaths, NameEndsAtItsFirstNulByte) {
  EXPECT_EQ(ReadWhole(std::string("sub\\f.txt\0junk", 14)), "inside");
}

// A host name with characters CP437 lacks reads back with '?' in their
// place, and that read-back still leads to the same directory.
TEST_F(DosPaths, CurrentDirectoryBeyondCp437StillLeadsBack) {
  const std::string hostName = "\xE6\x97\xA5\xE6\x9C\xAC";  // two CJK characters
  std::filesystem::create_directory(scratch.Path(hostName));
  scratch.Put(hostName + "/x.txt", "far");
  DosFileSystem there(MakeRealFileSystem(), scratch.Path(hostName));
  std::string path;
  there.GetCurrentDirectory(path);
  EXPECT_EQ(path, scratch.DosPath() + "\\??");
  ASSERT_EQ(there.ChangeDirectory("C:\\"), 0);
  ASSERT_EQ(there.ChangeDirectory(path), 0);
  std::string back;
  there.GetCurrentDirectory(back);
  EXPECT_EQ(back, path);
  uint16_t handle = 0;
  EXPECT_EQ(there.Open("x.txt", 0, handle), 0);
}

TEST_F(DosPaths, HostPathsAreNamedAsDriveC) {
  EXPECT_EQ(dos.DosNameOfHostPath("/opt/Jox/bin/jox"), "C:\\opt\\Jox\\bin\\jox");
  EXPECT_EQ(dos.DosNameOfHostPath("/opt/./Jox/../jox"), "C:\\opt\\jox");
  char self[PATH_MAX] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  EXPECT_EQ(dos.DosNameOfHostPath(""), dos.DosNameOfHostPath(self));
}

// Reports more room than a DOS drive can name.
class RoomyFileSystem final : public machine::ForwardingFileSystem {
 public:
  RoomyFileSystem() : ForwardingFileSystem(MakeRealFileSystem()) {}
  int FreeSpace(const std::string&, uint64_t& bytes) override {
    bytes = uint64_t{1} << 40;
    return 0;
  }

 protected:
  int Before(machine::HostCall) override { return 0; }
};

TEST_F(DosPaths, FreeSpaceIsClampedToTheLargestSignedDosValue) {
  DosFileSystem roomy(std::make_shared<RoomyFileSystem>(), scratch.Path());
  EXPECT_EQ(roomy.FreeSpace(), 0x7FFFFFFFu);
  EXPECT_GT(dos.FreeSpace(), 0u);
  EXPECT_LE(dos.FreeSpace(), 0x7FFFFFFFu);
}

}  // namespace
