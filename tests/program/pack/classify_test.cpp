/*
 * Checks how entries get a type from their name bytes, how types are counted, and the width of the
 * type names. The directory tests fill the global Directory through SetEntries, classify it, then
 * read types or counts; no pack file is loaded. Since that state outlives a test, each of them has
 * to call SetEntries first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "pack/entry_types.h"
#include "pack/pack_directory.h"
#include "program_fixture.h"
#include "support/pack_builder.h"

namespace {

// Replaces the whole Directory so no types remain from an earlier test. Entries are numbered from
// 1, so entries[0] goes to slot 1.
void SetEntries(const std::vector<core::PackEntry>& entries) {
  Directory = PackDirectory{};
  Directory.count = static_cast<uint16_t>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) Directory.entries[i + 1] = entries[i];
}

// A name of 56 bytes or more fills the field and leaves no closing zero. The offset matters to
// tests whose extension runs past the name.
core::PackEntry Named(const std::string& name, int32_t offset = 0) {
  core::PackEntry e;
  std::memcpy(e.name.data(), name.data(), std::min<size_t>(name.size(), 56));
  e.offset = offset;
  return e;
}

}  // namespace

// Only the text right behind the first dot decides, and case matters: "maps.old/start.bsp" is
// judged by ".old", while "x.wavy" matches on ".wav" and ignores the y.
TEST(ClassifyEntries, TypesFromTheFirstDot) {
  struct Case {
    std::string name;
    core::EntryType type;
  } cases[] = {
      {"maps/start.bsp", MapLevel}, {"progs/a.mdl", Model3D}, {"sound/b.wav", WavSound}, {"gfx/c.lmp", RawGfx},
      {"d.dat", ObjData},          {"e.cfg", Config},        {"f.bin", RawText},      {"g.dem", Demo},
      {"h.rc", Resource},          {"w.wad", WadFile},       {"s.spr", Sprite},       {"maps.old/start.bsp", Unknown},
      {"x.wavy", WavSound},        {"x.rcz", Resource},      {"x.wa", Unknown},       {"x.WAV", Unknown},
      {"noextension", Unknown},    {"a.txt", Unknown},
  };
  std::vector<core::PackEntry> entries;
  for (const Case& c : cases) entries.push_back(Named(c.name));
  SetEntries(entries);
  ClassifyEntries();
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Directory.types[i + 1], cases[i].type) << cases[i].name;
}

TEST(ClassifyEntries, DotInThePaddingCounts) {
  core::PackEntry e = Named("name");
  // Byte 10 lies behind the end of "name", so the search must not stop at the first zero.
  std::memcpy(e.name.data() + 10, ".cfg", 4);
  SetEntries({e});
  ClassifyEntries();
  EXPECT_EQ(Directory.types[1], Config);
}

TEST(ClassifyEntries, ExtensionReachesIntoTheOffsetField) {
  // A dot in byte 54: the window is ".", byte 55, then the offset's first two bytes.
  core::PackEntry wav = Named(std::string(54, 'a') + ".w", 'a' | 'v' << 8);
  // The dot is the field's last byte, so "rc" comes entirely from the offset, whose low byte is
  // stored first: 'r', then 'c'.
  core::PackEntry rc = Named(std::string(55, 'b') + ".", 'r' | 'c' << 8);
  core::PackEntry none = Named(std::string(55, 'c') + ".", 0);
  SetEntries({wav, rc, none});
  ClassifyEntries();
  EXPECT_EQ(Directory.types[1], WavSound);
  EXPECT_EQ(Directory.types[2], Resource);
  EXPECT_EQ(Directory.types[3], Unknown);
}

TEST(ClassifyEntries, RenamingChangesTheTypeBothWays) {
  SetEntries({Named("a.wav")});
  ClassifyEntries();
  EXPECT_EQ(Directory.types[1], WavSound);
  Directory.entries[1] = Named("a.txt");
  // Slot 1 still holds WavSound here; a name that matches nothing must overwrite it with Unknown.
  ClassifyEntries();
  EXPECT_EQ(Directory.types[1], Unknown);
  Directory.entries[1] = Named("a.wav");
  ClassifyEntries();
  EXPECT_EQ(Directory.types[1], WavSound);
}

TEST(CountOfType, CountsAddUpToTheEntryCount) {
  SetEntries({Named("a.wav"), Named("b.wav"), Named("c.bsp"), Named("d"), Named("e.xyz"), Named("f.rc")});
  ClassifyEntries();
  EXPECT_EQ(CountOfType(WavSound), 2);
  EXPECT_EQ(CountOfType(Unknown), 2);
  EXPECT_EQ(CountOfType(Resource), 1);
  uint32_t sum = 0;
  // The sum equals count only if each entry has a type below kEntryTypeCount: here 2 + 2 + 1 + 1 =
  // 6.
  for (int t = 0; t < core::kEntryTypeCount; ++t) sum += CountOfType(static_cast<uint8_t>(t));
  EXPECT_EQ(sum, Directory.count);
  // Slots past count are not part of the pack.
  Directory.types[7] = WavSound;
  EXPECT_EQ(CountOfType(WavSound), 2);
}

TEST(CountOfType, EmptyPackCountsNothing) {
  SetEntries({});
  // With count 0 this slot is outside the pack, so classifying must leave it alone and counting
  // must skip it.
  Directory.types[1] = Config;
  ClassifyEntries();
  EXPECT_EQ(Directory.types[1], Config);
  for (int t = 0; t < core::kEntryTypeCount; ++t) EXPECT_EQ(CountOfType(static_cast<uint8_t>(t)), 0);
}

TEST(TypeName, EveryNameHasNineCharacters) {
  for (int t = 0; t < core::kEntryTypeCount; ++t) EXPECT_EQ(core::TypeName(static_cast<uint8_t>(t)).size(), 9u);
  // Trailing spaces make up the nine: one here, two after "RAW GFX".
  EXPECT_EQ(core::TypeName(Unknown), "Unknown! ");
  EXPECT_EQ(core::TypeName(RawGfx), "RAW GFX  ");
}
