/*
 * Feeds hand-made pack bytes to the loader and checks both outcomes: a filled Directory with exit
 * code -1, or a program ended with 3 for a wrong magic, 4 for too many records and 100 for a
 * failed read. Header and Record assemble the bytes, so the lengths and offsets in them can
 * contradict the file's real size.
 */
#include <gtest/gtest.h>

#include "load_directory_fixture.h"
#include "platform/files.h"
#include "support/pack_builder.h"

namespace {

std::string Entries(int n) {
  std::string records;
  for (int i = 0; i < n; ++i) records += Record("e" + std::to_string(i), 0, 0);
  return records;
}

}  // namespace

// The count is the length divided by 64, rounded down: 950 * 64 + 63 still gives 950. 0x80000000
// would be negative if read as signed, and 64 * 65536 gives 65536 records, which is 0 in 16 bits;
// both must be refused as too many. They end with 4 although no records follow the header, so the
// count is checked before the records are read.
TEST_F(LoadDirectoryTest, CountsFromTheDirectoryLength) {
  struct Case {
    int64_t dirLength;
    int records;  // present after the header
    int expectedExit;
    int expectedCount;
  } cases[] = {
      {0, 0, -1, 0},        {63, 0, -1, 0},         {64, 1, -1, 1},          {950 * 64, 950, -1, 950},
      {950 * 64 + 63, 950, -1, 950}, {951 * 64, 951, 4, 0}, {0x80000000LL, 0, 4, 0}, {64LL * 65536, 0, 4, 0},
  };
  for (const Case& c : cases) {
    Ended end = Load(Header("PACK", 12, c.dirLength) + Entries(c.records));
    EXPECT_EQ(end.exitCode, c.expectedExit) << c.dirLength;
    EXPECT_EQ(Directory.count, c.expectedCount) << c.dirLength;
  }
}

TEST_F(LoadDirectoryTest, EmptyDirectoryIgnoresItsOffset) {
  // 40 / 64 is 0 records, so an offset far behind the end of the file does no harm.
  EXPECT_EQ(Load(Header("PACK", 999999, 40)).exitCode, -1);
  EXPECT_EQ(Directory.count, 0);
}

TEST_F(LoadDirectoryTest, RefusesLowerCaseMagic) {
  const std::string pack = BuildPack({{"a.wav", "data"}});
  std::string lower = pack;
  lower.replace(0, 4, "pack");
  Ended end = Load(lower);
  EXPECT_EQ(end.exitCode, 3);
  EXPECT_EQ(Echoed(), "Not a valid idPACK file. Ending on code 3.\n\n");
  // A refused file must stay as it was, byte for byte.
  EXPECT_EQ(ReadHostFile("test.pak"), lower);
}

TEST_F(LoadDirectoryTest, TooManyRecordsSaySo) {
  Ended end = Load(Header("PACK", 12, 951 * 64) + Entries(951));
  EXPECT_EQ(end.exitCode, 4);
  EXPECT_EQ(Echoed(),
            "Sorry, JOX cannot handle more than 950 files in one pack file.\n\nExiting on code 4\n\n");
}

TEST_F(LoadDirectoryTest, ShortFilesEndWithReadError) {
  struct Case {
    std::string bytes;
    const char* what;
  } cases[] = {
      {std::string(10, 'P'), "10-byte file"},
      {Header("PACK", 5000, 128) + Entries(2), "directory beyond the end"},
      {Header("PACK", 12, 128) + Entries(1) + std::string(10, 'x'), "directory running past the end"},
  };
  for (const Case& c : cases) {
    Ended end = Load(c.bytes);
    EXPECT_EQ(end.exitCode, 100) << c.what;
    EXPECT_TRUE(end.report.starts_with("Runtime error 100 at ")) << end.report;
    EXPECT_EQ(Echoed(), "") << c.what;
  }
}

TEST_F(LoadDirectoryTest, APackThatCannotBeWrittenOpensForReading) {
  WriteHostFile("test.pak", BuildPack({{"a.cfg", "bind"}}));
  // Without write permission the first way of opening fails, and OpenPack has to settle for
  // reading only.
  std::filesystem::permissions(Path("test.pak"), std::filesystem::perms::owner_read);
  Boot({"test.pak"}, "");
  Ended end = Run([] {
    OpenPack();
    LoadDirectory();
  });
  EXPECT_EQ(end.exitCode, -1) << end.report;
  EXPECT_EQ(PackOpenAs, PackAccess::ReadOnly);
  EXPECT_EQ(Directory.count, 1);
}

TEST_F(LoadDirectoryTest, KeepsRecordsByteForByte) {
  // Fills the field with no zero byte, so the check below compares the whole array and not a C
  // string. Negative offsets and sizes are kept as they are; loading does not judge them.
  std::string name56(56, 'n');
  std::string pack = Header("PACK", 12, 128) + Record(name56, -5, 0x7FFFFFFF) + Record("x", 123456789, -1);
  EXPECT_EQ(Load(pack).exitCode, -1);
  EXPECT_EQ(std::string(Directory.entries[1].name.begin(), Directory.entries[1].name.end()), name56);
  EXPECT_EQ(Directory.entries[1].offset, -5);
  EXPECT_EQ(Directory.entries[1].size, 0x7FFFFFFF);
  EXPECT_EQ(Directory.entries[2].offset, 123456789);
  EXPECT_EQ(Directory.entries[2].size, -1);
}
