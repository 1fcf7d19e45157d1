/*
 * Renames entries by typed names and compares the pack file with one in which just the 56-byte
 * name field differs. RenameEntry changes the in-memory record and its type, and writes to the
 * file only when the directory is at the end. The tests therefore look at both sides, Pack() for
 * the file and Directory for memory. Two cases go through the browser to see the main screen or
 * the handling of an empty pack.
 */
#include "commands/rename_entry.h"

#include <gtest/gtest.h>

#include "edit_fixture.h"
#include "main/browser.h"

namespace {

class RenameEntryTest : public EditTest {};

const std::vector<TestEntry> kTwo = {{"sound/hit.wav", "RIFFwav"}, {"gfx/pal.lmp", "lmp!"}};

// The pack with entry 1 named `name`.
std::string Renamed(const std::string& name) {
  std::string pack = BuildPack(kTwo);
  const size_t dirOffset = static_cast<size_t>(GetLe32(pack, 4));
  // Entry 1 is the first record, so its name field begins right at the directory offset. Replacing
  // 56 bytes by 56 keeps the file size and every offset.
  pack.replace(dirOffset, 56, NameField(name));
  return pack;
}

}  // namespace

TEST_F(RenameEntryTest, ChangesOnlyTheNameBytesAndClassifiesAgain) {
  LoadPack(BuildPack(kTwo), "\"gfx/hit.lmp\" Enter");
  ASSERT_EQ(Directory.types[1], WavSound);
  ASSERT_EQ(Run([] { RenameEntry(1); }).exitCode, -1);
  EXPECT_EQ(Pack(), Renamed("gfx/hit.lmp"));
  // The type follows from the new name, so the entry turns from a sound into a graphic although
  // its data is the same.
  EXPECT_EQ(Directory.types[1], RawGfx);
  EXPECT_EQ(WindowRow(17, " Please Enter new name for Entry no: 1"), " Please Enter new name for Entry no: 1");
  EXPECT_EQ(WindowRow(18, ">gfx/hit.lmp"), ">gfx/hit.lmp");
}

TEST_F(RenameEntryTest, FiftyCharactersAreStoredFiftyOneChangeNothing) {
  const std::string fifty(50, 'f');
  LoadPack(BuildPack(kTwo), "\"" + fifty + "\" Enter");
  ASSERT_EQ(Run([] { RenameEntry(1); }).exitCode, -1);
  EXPECT_EQ(Pack(), Renamed(fifty));
  const std::string pack = BuildPack(kTwo);
  // With 51 characters the name is refused as a whole, not cut to 50, and the old name and type
  // stay in memory too.
  LoadPack(pack, "\"" + fifty + "x\" Enter");
  ASSERT_EQ(Run([] { RenameEntry(1); }).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  // Compares the whole field, so leftovers of the rejected name behind the old one would be
  // noticed.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory.entries[1].name.data()), 56), NameField("sound/hit.wav"));
  EXPECT_EQ(Directory.types[1], WavSound);
}

TEST_F(RenameEntryTest, AnEmptyNameLeavesTheFieldZero) {
  LoadPack(BuildPack(kTwo), "Enter");
  ASSERT_EQ(Run([] { RenameEntry(2); }).exitCode, -1);
  std::string pack = BuildPack(kTwo);
  const size_t dirOffset = static_cast<size_t>(GetLe32(pack, 4));
  // The directory starts at 12 + 7 + 4 = 23, so the second name field starts at 87. All 56 bytes
  // must be zero, with no letters of the old name left behind.
  pack.replace(dirOffset + 64, 56, std::string(56, '\0'));
  EXPECT_EQ(Pack(), pack);
}

TEST_F(RenameEntryTest, WithTheDirectoryNotAtTheEndOnlyMemoryAndScreenChange) {
  const std::string pack = Header("PACK", 12, 64) + Record("a.wav", 76, 3) + "abc";
  // Through the browser, so the main screen after the command shows the name.
  LoadPack(pack, "F8 \"b.lmp\" Enter Esc");
  ASSERT_EQ(Run(BrowseEntries).exitCode, -1);
  // The file keeps a.wav while the screen and the type already follow b.lmp, so the new name lasts
  // only as long as the loaded directory.
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(ScreenText(6, 3, 12), "  1. b.lmp");
  EXPECT_EQ(Directory.types[1], RawGfx);
}

TEST_F(RenameEntryTest, NumbersOutsideTheDirectoryChangeNothing) {
  const std::string pack = BuildPack(kTwo);
  // The empty script means that no name may be asked for: the number is checked before the prompt.
  // With two entries, 0 and 3 are the nearest numbers outside.
  LoadPack(pack, "");
  for (uint16_t entry : {uint16_t{0}, uint16_t{3}, uint16_t{980}, uint16_t{981}, uint16_t{65535}})
    EXPECT_EQ(Run([&] { RenameEntry(entry); }).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  // An empty pack: F8 in the browser does nothing.
  LoadPack(Header("PACK", 12, 0), "F8 F3 Esc");
  EXPECT_EQ(Run(BrowseEntries).exitCode, -1);
  EXPECT_EQ(Pack(), Header("PACK", 12, 0));
}
