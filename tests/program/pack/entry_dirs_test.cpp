/*
 * Runs DirExists and MakeEntryDirs inside a real scratch directory and judges them by what is left
 * on disk. A test loads a small pack, may overwrite the name of entry 1 with SetName, makes the
 * call through Run, then compares Tree with the full set of paths it expects, so a stray directory
 * fails it too.
 */
#include "pack/entry_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "loaded_pack_fixture.h"
#include "platform/files.h"
#include "support/pack_builder.h"

using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

class EntryDirsTest : public LoadedPackTest {};

}  // namespace

TEST_F(EntryDirsTest, DirExistsTriesAndComesBack) {
  Load(BuildPack({{"x", ""}}));
  fs::create_directories(Path("sub/deeper"));
  WriteHostFile("file.txt", "f");
  // Starting one level down gives ".." somewhere to lead. It also makes "..\\file.txt" name
  // something that is there but is no directory, which must give false.
  ASSERT_EQ(Run([] { platform::ChangeDirectory("sub"); }).exitCode, -1);
  const std::string start = Current();
  struct Case {
    std::string path;
    bool exists;
  } const cases[] = {
      {"", true},        {".", true},          {"deeper", true},     {"..", true},
      {"..\\sub/deeper", true}, {"C:\\", true}, {"c:", true},        {"missing", false},
      {"..\\file.txt", false},  {"D:\\", false}, {"deeper\\..\\..\\..\\..\\..\\..\\..\\..\\..\\..", false},
  };
  for (const Case& c : cases) {
    // Seeded with the wrong answer, so a call that never sets it fails.
    bool result = !c.exists;
    ASSERT_EQ(Run([&] { result = DirExists(c.path); }).exitCode, -1) << c.path;
    EXPECT_EQ(result, c.exists) << c.path;
    EXPECT_EQ(Current(), start) << c.path;
  }
}

TEST_F(EntryDirsTest, MakeEntryDirsBuildsEachLevelInsideTheOneBefore) {
  Load(BuildPack({{"a/b.mdl", ""}, {"readme.txt", ""}, {"sound/ambience/water/drip.wav", ""}, {"a/c/d.wav", ""}}));
  // Level "a" already exists when entries 1 and 4 need it, so making must go on through it and
  // leave kept.txt alone.
  fs::create_directory(Path("a"));
  WriteHostFile("a/kept.txt", "k");
  const std::string start = Current();
  for (uint16_t i = 1; i <= Directory.count; ++i) ASSERT_EQ(Run([i] { MakeEntryDirs(i); }).exitCode, -1) << i;
  EXPECT_EQ(Current(), start);
  const std::set<std::string> expected = {"test.pak", "a", "a/kept.txt", "a/c", "sound", "sound/ambience",
                                          "sound/ambience/water"};
  EXPECT_EQ(Tree(), expected);
  EXPECT_EQ(ReadHostFile("a/kept.txt"), "k");
  // A second call creates and changes nothing.
  for (uint16_t i = 1; i <= Directory.count; ++i) ASSERT_EQ(Run([i] { MakeEntryDirs(i); }).exitCode, -1) << i;
  EXPECT_EQ(Tree(), expected);
}

TEST_F(EntryDirsTest, OnlyTheLevelsOfTheNameProperAreMade) {
  Load(BuildPack({{"x", ""}}));
  // Three '/' stand in the field, but two lie behind the zero byte, so only "a" may be made.
  SetName(1, "a/b.wav\0x/y/"s);
  ASSERT_EQ(Run([] { MakeEntryDirs(1); }).exitCode, -1);
  EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak", "a"}));
}

TEST_F(EntryDirsTest, UnsafeNamesMakeNoDirectory) {
  Load(BuildPack({{"x", ""}}));
  fs::create_directory(Path("base"));
  ASSERT_EQ(Run([] { platform::ChangeDirectory("base"); }).exitCode, -1);
  for (const std::string name : {"../up/x", "/tmp/x", "\\tmp\\x", "C:x/y", "c:/y/z", "a/../../x", "a\\..\\..\\x",
                                 "dir/", "a/b/..", "a/C:../../x", "a/."}) {
    // Names such as "a/../../x" and "a/." begin with a harmless level, yet not even "a" may
    // appear: the whole name is judged before the first level is made.
    SetName(1, name);
    ASSERT_EQ(Run([] { MakeEntryDirs(1); }).exitCode, -1) << name;
    EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak", "base"})) << name;
  }
}

TEST_F(EntryDirsTest, ALevelInTheWayStopsTheMakingWithoutEndingTheProgram) {
  Load(BuildPack({{"taken/b/c.mdl", ""}}));
  fs::create_directory(Path("outside"));
  for (const char* way : {"file", "link", "loop"}) {
    SCOPED_TRACE(way);
    const std::string w = way;
    if (w == "file") WriteHostFile("taken", "a file");
    if (w == "link") fs::create_directory_symlink("outside", Path("taken"));
    if (w == "loop") fs::create_symlink("taken", Path("taken"));
    ASSERT_EQ(Run([] { MakeEntryDirs(1); }).exitCode, -1);
    // Following the link would have put "b" in here.
    EXPECT_EQ(Tree("outside"), std::set<std::string>{});
    if (w == "file") {
      EXPECT_EQ(ReadHostFile("taken"), "a file");
    }
    // Removes the link itself, not its target, so "outside" is still there for the next round.
    fs::remove(Path("taken"));
  }
}
