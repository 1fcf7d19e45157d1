/*
 * Drives DosFileSystem against real files and checks the 16-bit error code each call returns,
 * where 0 is success. GoogleTest builds the fixture anew for each test, so scratch files and open
 * handles do not carry over from one test to the next. Some tests run a table of names and
 * expected codes; others follow handles through open, use and close.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machine/dos_file_system.h"
#include "machine/dos_fixture.h"

namespace {

using machine::DosFileSystem;

// A directory holding a plain file, a read-only one, one without read
// permission, and a subdirectory; the DOS current directory starts there.
class DosErrors : public jox_test::DosFixture {
 protected:
  // Files are filled before their modes change. Mode 0444 lets the owner read but not write, 0200
  // write but not read, so the two give opposite answers to the same access value.
  DosErrors() {
    scratch.Put("data.bin", "data");
    scratch.Put("locked.bin", "locked");
    scratch.Put("secret.bin", "secret");
    ::chmod(scratch.Path("locked.bin").c_str(), 0444);
    ::chmod(scratch.Path("secret.bin").c_str(), 0200);
    std::filesystem::create_directory(scratch.Path("sub"));
  }
};

// An error of 0 means the open must succeed. Access 0 asks to read, 1 to write and 2 for both; 3
// is no mode and gives 12.
struct OpenCase {
  const char* name;
  uint8_t access;
  uint16_t error;
};

TEST_F(DosErrors, OpenGivesTheDosErrorOfEachFailure) {
  // A missing last part gives 2, but a missing directory before it gives 3, as does a plain file
  // used as a directory (data.bin\inner).
  const std::vector<OpenCase> cases = {
      {"missing.bin", 0, 2},    {"nodir\\missing.bin", 0, 3}, {"data.bin\\inner", 0, 3},
      {"sub", 0, 5},            {"sub", 2, 5},                {"locked.bin", 2, 5},
      {"locked.bin", 1, 5},     {"locked.bin", 0, 0},         {"secret.bin", 0, 5},
      {"secret.bin", 2, 5},     {"secret.bin", 1, 0},         {"D:\\data.bin", 0, 15},
      {"a:data.bin", 0, 15},    {"data.bin", 3, 12},          {"", 0, 2},
      {"data.bin", 2, 0},
  };
  for (const OpenCase& c : cases) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.Open(c.name, c.access, handle), c.error) << c.name << " access " << int{c.access};
    if (c.error == 0) {
      EXPECT_GE(handle, DosFileSystem::kFirstFileHandle);
      EXPECT_EQ(dos.Close(handle), 0);
    }
  }
}

TEST_F(DosErrors, CreateRefusesReadOnlyFilesDirectoriesAndMissingPaths) {
  const std::vector<std::pair<const char*, uint16_t>> cases = {
      {"locked.bin", 5}, {"sub", 5}, {"nodir\\new.bin", 3}, {"D:new.bin", 15}, {"", 2}, {"new.bin", 0},
  };
  for (const auto& [name, error] : cases) {
    uint16_t handle = 0;
    EXPECT_EQ(dos.Create(name, handle), error) << name;
    if (error == 0) {
      EXPECT_EQ(dos.Close(handle), 0);
    }
  }
  // The refused Create must not have emptied the file on its way to error 5.
  EXPECT_EQ(scratch.Get("locked.bin"), "locked");
}

TEST_F(DosErrors, HandlesThatAreNotOpenAreInvalid) {
  uint8_t byte = 0;
  uint32_t done = 0;
  uint32_t value = 0;
  uint16_t handle = 0;
  ASSERT_EQ(dos.Open("data.bin", 0, handle), 0);
  ASSERT_EQ(dos.Close(handle), 0);
  // The third value was a valid handle until the Close above; the others were not opened here.
  for (uint16_t bad : {uint16_t{0}, uint16_t{4}, handle, uint16_t{19}, uint16_t{20}, uint16_t{0xFFFF}}) {
    EXPECT_EQ(dos.Read(bad, &byte, 1, done), 6) << bad;
    EXPECT_EQ(dos.Write(bad, &byte, 1, done), 6) << bad;
    EXPECT_EQ(dos.Seek(bad, 0), 6) << bad;
    EXPECT_EQ(dos.Tell(bad, value), 6) << bad;
    EXPECT_EQ(dos.FileSize(bad, value), 6) << bad;
    EXPECT_EQ(dos.Truncate(bad), 6) << bad;
    EXPECT_EQ(dos.Commit(bad), 6) << bad;
    EXPECT_EQ(dos.Close(bad), 6) << bad;
  }
}

TEST_F(DosErrors, AccessModeLimitsWhatAHandleDoes) {
  uint16_t reader = 0;
  uint16_t writer = 0;
  // data.bin is writable on disk, so the 5 that Write and Truncate give comes from the handle's
  // access mode, not from file permissions.
  ASSERT_EQ(dos.Open("data.bin", 0, reader), 0);
  ASSERT_EQ(dos.Open("secret.bin", 1, writer), 0);
  char byte = 'x';
  uint32_t done = 0;
  EXPECT_EQ(dos.Write(reader, &byte, 1, done), 5);
  EXPECT_EQ(dos.Truncate(reader), 5);
  EXPECT_EQ(dos.Read(writer, &byte, 1, done), 5);
  EXPECT_EQ(dos.Close(reader), 0);
  EXPECT_EQ(dos.Close(writer), 0);
  EXPECT_EQ(scratch.Get("data.bin"), "data");
}

TEST_F(DosErrors, FifteenFilesFitTheSixteenthIsTooMany) {
  std::vector<uint16_t> handles;
  for (int i = 0; i < DosFileSystem::kHandleCount - DosFileSystem::kFirstFileHandle; ++i) {
    uint16_t handle = 0;
    ASSERT_EQ(dos.Open("data.bin", 0, handle), 0) << i;
    EXPECT_EQ(handle, DosFileSystem::kFirstFileHandle + i);
    handles.push_back(handle);
  }
  uint16_t extra = 0;
  EXPECT_EQ(dos.Open("data.bin", 0, extra), 4);
  EXPECT_EQ(dos.Create("new.bin", extra), 4);
  // With no handle free, Create must fail before it makes the file on the host.
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("new.bin")));
  ASSERT_EQ(dos.Close(handles[3]), 0);
  EXPECT_EQ(dos.Open("data.bin", 0, extra), 0);
  // A freed slot is used again: closing the fourth handle makes kFirstFileHandle + 3 the next one
  // given out.
  EXPECT_EQ(extra, handles[3]);
}

TEST_F(DosErrors, DirectoryCallsGiveDosErrors) {
  EXPECT_EQ(dos.ChangeDirectory("nodir"), 3);
  EXPECT_EQ(dos.ChangeDirectory("data.bin"), 3);
  EXPECT_EQ(dos.ChangeDirectory("D:\\"), 15);
  EXPECT_EQ(dos.MakeDirectory("sub"), 5);
  EXPECT_EQ(dos.MakeDirectory("data.bin"), 5);
  EXPECT_EQ(dos.MakeDirectory("nodir\\new"), 3);
  EXPECT_EQ(dos.MakeDirectory("E:\\new"), 15);
  // The failed ChangeDirectory calls must have left the current directory alone, or this relative
  // name would not land in the scratch directory.
  EXPECT_EQ(dos.MakeDirectory("new"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(scratch.Path("new")));
}

}  // namespace
