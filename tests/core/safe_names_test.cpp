#include "core/safe_names.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace std::string_literals;

namespace {

constexpr core::NameFault kOk = core::NameFault::None, kOut = core::NameFault::LeavesDirectory,
                          kNoFile = core::NameFault::NoFileName, kSeparator = core::NameFault::HoldsSeparator;

struct Case {
  std::string field;
  std::string bare;
  std::vector<std::string> levels;
  core::NameFault flat;
  core::NameFault tree;
};

}  // namespace

TEST(SafeNames, FormsAndVerdictsOfEachName) {
  const std::string a49(49, 'a');
  const Case cases[] = {
      {"a/b.mdl", "b.mdl", {"a", "b.mdl"}, kOk, kOk},
      {"readme.txt", "readme.txt", {"readme.txt"}, kOk, kOk},
      // '\' separates as '/' does, for the bare name and for the tree.
      {"sub\\inner.txt", "inner.txt", {"sub", "inner.txt"}, kOk, kOk},
      {"a/\\tmp\\x.txt", "x.txt", {"a", "tmp", "x.txt"}, kOk, kOk},
      {"a//b/./c", "c", {"a", "b", "c"}, kOk, kOk},
      // Flat writes the bare name only: what is in front never reaches the disk.
      {"../up/evil.wav", "evil.wav", {"..", "up", "evil.wav"}, kOk, kOut},
      {"a\\..\\..\\x", "x", {"a", "..", "..", "x"}, kOk, kOut},
      {"/tmp/x", "x", {"tmp", "x"}, kOk, kOut},
      {"\\tmp\\x", "x", {"tmp", "x"}, kOk, kOut},
      {"a/C:x", "C:x", {"a", "C:x"}, kOut, kOut},
      {"C:x", "C:x", {"C:x"}, kOut, kOut},
      {"ab:c", "ab:c", {"ab:c"}, kOk, kOk},  // a ':' elsewhere is no drive
      {"..x/y..z/...", "...", {"..x", "y..z", "..."}, kOk, kOk},
      // No file name at the end.
      {".", ".", {}, kNoFile, kNoFile},
      {"a/.", ".", {"a"}, kNoFile, kNoFile},
      {"a/b\\..", "..", {"a", "b", ".."}, kNoFile, kOut},
      {"dir/", "", {"dir"}, kNoFile, kNoFile},
      {"dir\\", "", {"dir"}, kNoFile, kNoFile},
      {"", "", {}, kNoFile, kNoFile},
      // A separator behind byte 49 stays in the bare name: flat cannot write it.
      {a49 + "/bc", a49 + "/bc", {a49, "bc"}, kSeparator, kOk},
      {a49 + "/../x", a49 + "/../x", {a49, "..", "x"}, kSeparator, kOut},
      // Behind the zero is no part of any name.
      {"x\0/../../evil/f"s, "x", {"x"}, kOk, kOk},
      {"a/b.wav\0x/y"s, "a/b.wav", {"a", "b.wav"}, kSeparator, kOk},
      // A full field without a zero ends at its 56th byte.
      {"maps/" + std::string(51, 'm'), std::string(51, 'm'), {"maps", std::string(51, 'm')}, kOk, kOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("name " + c.field);
    EXPECT_EQ(core::BareName(c.field), c.bare);
    const std::vector<std::string_view> levels = core::TreeLevels(c.field);
    EXPECT_EQ(std::vector<std::string>(levels.begin(), levels.end()), c.levels);
    EXPECT_EQ(core::FlatFault(c.field), c.flat);
    EXPECT_EQ(core::TreeFault(c.field), c.tree);
    EXPECT_EQ(core::ExtractionFault(c.field, false), c.flat);
    EXPECT_EQ(core::ExtractionFault(c.field, true), c.tree);
  }
}

TEST(SafeNames, NothingIsReadBeyondTheStringGiven) {
  // A field of separators: the bare name is what lies behind byte 49.
  const std::string slashes(56, '/');
  EXPECT_EQ(core::BareName(slashes), std::string(7, '/'));
  EXPECT_TRUE(core::TreeLevels(slashes).empty());
  EXPECT_EQ(core::TreeFault(slashes), kOut);
  // A string shorter than the search reaches only its own bytes.
  EXPECT_EQ(core::BareName(std::string_view("a/b", 3)), "b");
  EXPECT_EQ(core::BareName(std::string_view("a/bc", 2)), "");
}
