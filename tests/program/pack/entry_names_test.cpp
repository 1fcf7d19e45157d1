#include "pack/entry_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaded_pack_fixture.h"
#include "support/pack_builder.h"

using namespace std::string_literals;

namespace {

class EntryNamesTest : public LoadedPackTest {};

struct NameCase {
  std::string field;  // the bytes of the name field, zero bytes included
  std::string shortName;
  std::string dosPath;
  std::vector<std::string> components;  // PathComponent 1..SlashCount
};

}  // namespace

TEST_F(EntryNamesTest, FormsOfEachName) {
  Load(BuildPack({{"x", ""}}));
  const NameCase cases[] = {
      {"a/b.mdl", "b.mdl", "a\\b.mdl", {"a"}},
      {"readme.txt", "readme.txt", "readme.txt", {}},
      {"sound/ambience/water/drip.wav", "drip.wav", "sound\\ambience\\water\\drip.wav", {"sound", "ambience", "water"}},
      // The only '/' at position 50: not searched, the whole name.
      {std::string(49, 'a') + "/bc", std::string(49, 'a') + "/bc", std::string(49, 'a') + "\\bc", {std::string(49, 'a')}},
      // A '/' at 2 and one at 50: the text behind the one at 2 keeps the later '/'.
      {"d/" + std::string(47, 'x') + "/yz", std::string(47, 'x') + "/yz", "d\\" + std::string(47, 'x') + "\\yz",
       {"d", std::string(47, 'x')}},
      // 56 bytes, no zero: the name runs to the field's end.
      {"maps/" + std::string(51, 'm'), std::string(51, 'm'), "maps\\" + std::string(51, 'm'), {"maps"}},
      {std::string(48, 'p') + "/1234567", "1234567", std::string(48, 'p') + "\\1234567", {std::string(48, 'p')}},
      // Ends in '/': the bare name is empty.
      {"dir/", "", "dir\\", {"dir"}},
      // Bytes behind the zero: '/' there counts, and a component takes in the
      // zero; the last '/' within 49 lies behind the end, so the whole name.
      {"a/b.wav\0x/y"s, "a/b.wav", "a\\b.wav", {"a", "b.wav\0x"s}},
      // The last '/' within 49 lies behind the name's end: the whole name.
      {"abc\0/def"s, "abc", "abc", {"abc\0"s}},
      // A '/' at position 1 or behind another gives an empty component.
      {"/tmp/x", "x", "\\tmp\\x", {"", "tmp"}},
      {"a//b", "b", "a\\\\b", {"a", ""}},
      {"", "", "", {}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE("name " + c.field);
    SetName(1, c.field);
    EXPECT_EQ(ShortName(1), c.shortName);
    EXPECT_EQ(DosPath(1), c.dosPath);
    ASSERT_EQ(SlashCount(1), c.components.size());
    for (uint8_t k = 1; k <= c.components.size(); ++k) EXPECT_EQ(PathComponent(1, k), c.components[k - 1u]) << int(k);
    EXPECT_EQ(PathComponent(1, 0), "");
    EXPECT_EQ(PathComponent(1, static_cast<uint8_t>(c.components.size() + 1)), "");
  }
}

TEST_F(EntryNamesTest, AFieldOfSlashesStaysInsideIt) {
  Load(BuildPack({{"x", ""}}));
  SetName(1, std::string(56, '/'));
  EXPECT_EQ(SlashCount(1), 56);
  EXPECT_EQ(ShortName(1), std::string(7, '/'));
  EXPECT_EQ(DosPath(1), std::string(56, '\\'));
  for (uint8_t k = 1; k <= 56; ++k) EXPECT_EQ(PathComponent(1, k), "");
}
