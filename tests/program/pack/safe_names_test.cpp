#include "pack/safe_names.h"

#include <gtest/gtest.h>

#include <string>

#include "loaded_pack_fixture.h"
#include "support/pack_builder.h"

using namespace std::string_literals;

namespace {

class SafeNamesTest : public LoadedPackTest {};

constexpr NameFault kOk = NameFault::None, kOut = NameFault::LeavesDirectory, kNoFile = NameFault::NoFileName,
                    kSeparator = NameFault::HoldsSeparator;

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
      {"sub\\inner.txt", kOk, kOk},  // '\' separates as '/' does
      // Flat writes the bare name only; what stands in front never reaches the disk.
      {"../x", kOk, kOut},
      {"a/../../x", kOk, kOut},
      {"a\\..\\..\\x", kOk, kOut},
      {"/tmp/x", kOk, kOut},
      {"\\tmp\\x", kOk, kOut},
      {"a/b\\..", kNoFile, kOut},
      {"C:x", kOut, kOut},
      {"c:\\x", kOk, kOut},  // flat writes x
      {"a/C:x", kOut, kOut},
      {std::string(49, 'a') + "/../x", kSeparator, kOut},  // '/' behind 49 stays in the bare name
      {"a/\\b", kOk, kOk},
      {"x/\\tmp/y", kOk, kOk},  // an empty level leads nowhere: x/tmp/y
      {".", kNoFile, kNoFile},
      {"a/.", kNoFile, kNoFile},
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
