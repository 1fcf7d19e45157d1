/*
 * Checks the size a pack should have, whether its directory lies behind the data, and the writing
 * back of a changed directory. Load brings a pack into the global Directory; the tests alter that
 * copy, call WriteBackDirectory and compare test.pak byte for byte. WriteBackDirectory acts on the
 * file when the directory is at the end and otherwise leaves it alone.
 */
#include "pack/directory_placement.h"

#include <gtest/gtest.h>

#include "loaded_pack_fixture.h"
#include "pack/pack_directory.h"
#include "support/pack_builder.h"

namespace {

class DirectoryPlacementTest : public LoadedPackTest {};

}  // namespace

TEST_F(DirectoryPlacementTest, TrueSizeCountsHeaderRecordsAndEverySize) {
  Load(BuildPack({{"a", "12345"}, {"b", ""}, {"c", std::string(1000, 'c')}}));
  // The empty entry adds no data but still costs its 64-byte record: 12 + 192 + 1005 = 1209.
  EXPECT_EQ(TrueSize(), 12 + 3 * 64 + 1005);
  Directory.count = 0;
  EXPECT_EQ(TrueSize(), 12);
}

TEST_F(DirectoryPlacementTest, TrueSizeCountsSharedDataOncePerRecord) {
  // Both records point at the same eight bytes, so the result of 156 is larger than the file,
  // which has 12 + 8 + 128 = 148.
  Load(Header("PACK", 20, 128) + "abcdefgh" + Record("a", 12, 8) + Record("b", 12, 8));
  EXPECT_EQ(TrueSize(), 12 + 128 + 16);
}

TEST_F(DirectoryPlacementTest, DirectoryAtEndComparesStartOffsetsOnly) {
  struct Case {
    int32_t dirOffset;
    std::vector<int32_t> offsets;
    bool atEnd;
  };
  // One rule fits all rows: dirOffset must be greater than the highest start offset, with 0 as the
  // floor. Sizes play no part.
  const Case cases[] = {
      {12, {}, true},           // empty pack
      {0, {}, false},           // empty, directory at 0
      {100, {12, 50}, true},    // behind every start
      {50, {12, 50}, false},    // equal to one start
      {40, {12, 30}, true},     // an entry running past it still counts as before
      {10, {0, -5}, true},      // offsets of 0 or below never count
      {-1, {0}, false},         // signed comparison
      {20, {12, 900}, false},   // directory before some data
  };
  for (const Case& c : cases) {
    Directory = PackDirectory{};
    Directory.header.dirOffset = c.dirOffset;
    Directory.count = static_cast<uint16_t>(c.offsets.size());
    for (size_t i = 0; i < c.offsets.size(); ++i) Directory.entries[i + 1].offset = c.offsets[i];
    EXPECT_EQ(DirectoryAtEnd(), c.atEnd) << "dir_offset " << c.dirOffset;
  }
}

TEST_F(DirectoryPlacementTest, WriteBackRewritesHeaderAndDirectoryAndCutsBehind) {
  Load(BuildPack({{"a.wav", "1111"}, {"b.lmp", "22"}}) + "trailing garbage");
  // Entry 2 falls outside the count set next, so its new name must not reach the file.
  Directory.entries[2].name[0] = 'z';
  Directory.count = 1;
  Directory.header.dirLength = 64;
  ASSERT_EQ(Run(WriteBackDirectory).exitCode, -1);
  const std::string file = ReadHostFile("test.pak");
  // The dropped entry's data "22" stays in place, as data is not moved. The file ends after one
  // record, at 18 + 64 = 82 bytes.
  EXPECT_EQ(file, Header("PACK", 18, 64) + "111122" + Record("a.wav", 12, 4));
}

TEST_F(DirectoryPlacementTest, WriteBackWritesDirLengthAsHeld) {
  Load(BuildPack({{"a", "1"}}));
  // One record takes 64 bytes, yet 999 is written: the length is not worked out from count, so
  // whoever changes count must set dirLength too.
  Directory.header.dirLength = 999;
  ASSERT_EQ(Run(WriteBackDirectory).exitCode, -1);
  EXPECT_EQ(ReadHostFile("test.pak"), Header("PACK", 13, 999) + "1" + Record("a", 12, 1));
}

TEST_F(DirectoryPlacementTest, WriteBackOfEmptyDirectoryCutsAtDirOffset) {
  // The directory would start at 12 + 8 = 20, so with no records the file is cut there and "rest"
  // goes.
  Load(Header("PACK", 20, 0) + "12345678" + "rest");
  ASSERT_EQ(Run(WriteBackDirectory).exitCode, -1);
  EXPECT_EQ(ReadHostFile("test.pak"), Header("PACK", 20, 0) + "12345678");
}

TEST_F(DirectoryPlacementTest, WriteBackLeavesFileAloneWhenDirectoryIsNotAtEnd) {
  // The directory sits at 12 and the data behind it at 76, so cutting the file after the directory
  // would destroy "abc". The new name therefore stays in memory.
  const std::string pack = Header("PACK", 12, 64) + Record("a", 76, 3) + "abc";
  Load(pack);
  Directory.entries[1].name[0] = 'q';
  ASSERT_EQ(Run(WriteBackDirectory).exitCode, -1);
  EXPECT_EQ(ReadHostFile("test.pak"), pack);
}
