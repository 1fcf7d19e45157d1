// A name that picks nothing is said so; when entries lie below it, the
// message says how to name that folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "pak_fixture.h"
#include "support/pack_builder.h"

namespace {

TEST(MissingNames, AFolderNamedWithoutItsSlashIsPointedOut) {
  const std::string pack = BuildPack({{"sound/a.wav", "a"}, {"sound/b.wav", "b"}, {"soundtrack.txt", "t"}});
  struct Case {
    const char* args;
    const char* said;
  } cases[] = {
      {"extract t.pak -C out sound", "t.pak: no entry sound (sound/ takes the folder)\n"},
      {"remove t.pak sound", "t.pak: no entry sound (sound/ takes the folder); nothing was changed\n"},
      {"extract t.pak -C out sou", "t.pak: no entry sou\n"},
      {"extract t.pak -C out music/", "t.pak: no entry music/\n"},
  };
  for (const Case& c : cases) {
    jox_test::ScratchDirectory dir;
    dir.Put("t.pak", pack);
    std::filesystem::create_directory(dir.Path("out"));
    const auto run = jox_test::RunPak(dir.Path(), c.args);
    EXPECT_EQ(run.exitCode, 5) << c.args;
    EXPECT_EQ(run.err, std::string("jox-pak: ") + c.said) << c.args;
    EXPECT_EQ(dir.Get("t.pak"), pack) << c.args;
  }
}

}  // namespace
