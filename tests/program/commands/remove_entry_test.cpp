/*
 * Checks that removing an entry drops only its directory record, called directly and from the
 * browser. Each test loads a pack together with its key script, runs the command, then compares
 * the file's bytes, the in-memory Directory or the screen. An exit code of -1 means the code
 * returned without ending the program.
 */
#include "commands/remove_entry.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "main/browser.h"
#include "pack/directory_placement.h"

namespace {

class RemoveEntryTest : public EditTest {};

const std::vector<TestEntry> kThree = {{"maps/e1m1.bsp", "map data"}, {"sound/hit.wav", "RIFFwav"}, {"gfx/pal.lmp", "lmp!"}};

// Cuts one 64-byte record and lowers the length at byte 8; the entry's data stays. index counts
// from 0, RemoveEntry from 1: index 1 of three cuts dirOffset + 64 up to dirOffset + 128 and
// leaves length 128.
std::string WithoutRecord(const std::vector<TestEntry>& entries, size_t index) {
  const std::string pack = BuildPack(entries);
  const size_t dirOffset = static_cast<size_t>(GetLe32(pack, 4));
  std::string expected = pack.substr(0, dirOffset + 64 * index) + pack.substr(dirOffset + 64 * (index + 1));
  PutLe32(expected, 8, 64 * static_cast<int64_t>(entries.size() - 1));
  return expected;
}

}  // namespace

TEST_F(RemoveEntryTest, RemovesTheRecordAndCutsTheFile64BytesShorter) {
  for (size_t index : {0u, 1u, 2u}) {
    LoadPack(BuildPack(kThree), "+50 y");
    const core::EntryType third = Directory.types[3];
    ASSERT_EQ(Run([&] { RemoveEntry(static_cast<uint16_t>(index + 1)); }).exitCode, -1);
    EXPECT_EQ(Pack(), WithoutRecord(kThree, index)) << "entry " << index + 1;
    EXPECT_EQ(Pack().size(), BuildPack(kThree).size() - 64);
    EXPECT_EQ(Directory.count, 2);
    EXPECT_EQ(Directory.header.dirLength, 128);
    // Types move with their records; the last one moved down or went.
    if (index < 2) {
      EXPECT_EQ(Directory.types[2], third);
    }
  }
}

TEST_F(RemoveEntryTest, AsksWithTheWholeNameFieldWrappingOneCharacterToTheNextRow) {
  const std::string name56(56, 'n');
  LoadPack(BuildPack({{"short.dat", "1"}, {name56, "2"}}), "+50 n");
  ASSERT_EQ(Run([] { RemoveEntry(1); }).exitCode, -1);
  // Columns 2 to 79 hold 78 characters and the prompt takes 23, so 55 of the field's 56 bytes fit:
  // nine of name and 46 zeros.
  EXPECT_EQ(ScreenText(17, 2, 79), " This will remove file short.dat" + std::string(46, '\0'));
  EXPECT_EQ(ScreenText(18, 2, 79), std::string(1, '\0') + std::string(77, ' '));  // the field's last byte
  EXPECT_EQ(WindowRow(19, " Okay? (y/n)"), " Okay? (y/n)");
  LoadPack(BuildPack({{"short.dat", "1"}, {name56, "2"}}), "+50 n");
  ASSERT_EQ(Run([] { RemoveEntry(2); }).exitCode, -1);
  EXPECT_EQ(ScreenText(17, 2, 79), " This will remove file " + name56.substr(0, 55));
  EXPECT_EQ(ScreenText(18, 2, 3), "n ");
}

TEST_F(RemoveEntryTest, NoLeavesTheFileByteForByteAndOnlyYesOrNoAnswer) {
  const std::string pack = BuildPack(kThree);
  // Typed ahead, then keys that are no answer, then n in upper case.
  LoadPack(pack, "!y +50 Enter Esc F1 x N");
  ASSERT_EQ(Run([] { RemoveEntry(2); }).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(Directory.count, 3);
  // The reverse case: the n typed ahead must not cancel, Space is no answer, and the capital Y
  // removes record 2.
  LoadPack(pack, "!n +50 Space Y");
  ASSERT_EQ(Run([] { RemoveEntry(2); }).exitCode, -1);
  EXPECT_EQ(Pack(), WithoutRecord(kThree, 1));
}

TEST_F(RemoveEntryTest, RefusesWhenTheDirectoryIsNotAtTheEnd) {
  // The directory covers bytes 12 to 75 and three data bytes follow, so it does not reach the end
  // of the 79-byte file.
  const std::string pack = Header("PACK", 12, 64) + Record("a.wav", 76, 3) + "abc";
  LoadPack(pack, "!y +50 q");
  ASSERT_EQ(Run([] { RemoveEntry(1); }).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(Directory.count, 1);
  const std::string lines[] = {" In order to remove a file, the pak directory must be at the",
                               " end of the file. To rectify this select the 'F7=Rebuild Pack'",
                               " option on the main menu.", std::string(78, ' '), " Press a key to continue..."};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(WindowRow(17 + i, lines[i]), lines[i]);
}

TEST_F(RemoveEntryTest, NumbersOutsideTheDirectoryChangeNothing) {
  const std::string pack = BuildPack(kThree);
  LoadPack(pack, "");
  for (uint16_t entry : {uint16_t{0}, uint16_t{4}, uint16_t{980}, uint16_t{65535}})
    EXPECT_EQ(Run([&] { RemoveEntry(entry); }).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(Directory.count, 3);
  // With no records even entry 1 is out of range.
  LoadPack(Header("PACK", 12, 0), "");
  EXPECT_EQ(Run([] { RemoveEntry(1); }).exitCode, -1);
  EXPECT_EQ(Pack(), Header("PACK", 12, 0));
}

TEST_F(RemoveEntryTest, RemovingEveryEntryLeavesAnEmptyPackWithTheDirectoryAtTheEnd) {
  const std::string pack = BuildPack(kThree);
  LoadPack(pack, "+50 y +50 y +50 y");
  for (int i = 0; i < 3; ++i) {
    // Entry 1 each time, because the remaining records move down. The directory must stay at the
    // end, or the next removal would be refused.
    ASSERT_EQ(Run([] { RemoveEntry(1); }).exitCode, -1);
    EXPECT_TRUE(DirectoryAtEnd());
  }
  const size_t dirOffset = static_cast<size_t>(GetLe32(pack, 4));
  EXPECT_EQ(Pack(), Header("PACK", static_cast<int64_t>(dirOffset), 0) + pack.substr(12, dirOffset - 12));
}

TEST_F(RemoveEntryTest, TheBrowserKeepsTheLastPageFullAfterARemoval) {
  LoadPack(BuildPack(NumberedEntries(25)), "End F3 +50 y Esc");
  ASSERT_EQ(Run(BrowseEntries).exitCode, -1);
  EXPECT_EQ(Directory.count, 24);
  // Ten entries fill rows 6 to 15, so with 24 left the last full page starts at 15. Number 24 is
  // now e25.dat, which moved down one place.
  EXPECT_EQ(ScreenText(6, 3, 14), " 15. e15.dat");
  EXPECT_EQ(ScreenText(15, 3, 14), " 24. e25.dat");
  // A short pack: the highlight follows the count down.
  LoadPack(BuildPack(NumberedEntries(5)), "F3 +50 y Esc");
  ASSERT_EQ(Run(BrowseEntries).exitCode, -1);
  EXPECT_EQ(Directory.count, 4);
  // Number 4 is still e4.dat, so the last entry, e5.dat, was removed and the highlight had to move
  // up to row 9.
  EXPECT_EQ(ScreenText(9, 2, 13), "\xAF  4. e4.dat");
}
