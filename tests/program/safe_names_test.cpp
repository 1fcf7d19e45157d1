#include "pack/safe_names.h"

#include <gtest/gtest.h>

#include <string>

#include "loaded_pack_fixture.h"
#include "pack_builder.h"

using namespace std::string_literals;

namespace {

class SafeNamesTest : public LoadedPackTest {};

constexpr NameFault kOk = NameFault::None, kOut = NameFault::LeavesDirectory, kNoFile = NameFault::NoFileName;

}  // namespace

TEST_F(SafeNamesTest, FlatAndTreeVerdicts) {
  Load(BuildPack({{"x", ""}}));
  struct Case {
    std::string name;
    NameFault flat;
    NameFault tree;
  } const cases[] = {
      {"a/b.mdl", kOk, kOk},
      {"readme.txt", kOk, kOk},
      {"./x", kOk, kOk},
      {"a/./b.wav", kOk, kOk},
      {"..x/y..z/...", kOk, kOk},  // only a whole ".." level goes up
      {"ab:c", kOk, kOk},          // a ':' elsewhere is no drive
      {"../x", kOut, kOut},
      {"a/../../x", kOut, kOut},
      {"a\\..\\..\\x", kOut, kOut},
      {"a/b\\..", kOut, kOut},
      {"/tmp/x", kOut, kOut},
      {"\\tmp\\x", kOut, kOut},
      {"C:x", kOut, kOut},
      {"c:\\x", kOut, kOut},
      {"a/C:x", kOut, kOut},
      {std::string(49, 'a') + "/../x", kOut, kOut},  // '/' behind 49 is still a level
      {"a/\\b", kOut, kOk},   // flat: the bare name "\b" is absolute; a tree writes a\\b
      {"x/\\tmp/y", kOk, kOut},  // flat writes y; a tree would enter "\tmp"
      {"dir/", kNoFile, kNoFile},
      {"dir\\", kNoFile, kNoFile},
      {"a/b\\", kNoFile, kNoFile},
      {"", kNoFile, kNoFile},
      {"x\0/../../evil/f"s, kOk, kOk},  // behind the zero is no part of any path
  };
  for (const Case& c : cases) {
    SetName(1, c.name);
    EXPECT_EQ(ExtractionFault(1, false), c.flat) << "flat " << c.name;
    EXPECT_EQ(ExtractionFault(1, true), c.tree) << "tree " << c.name;
  }
}
