// Extraction of hostile packs: nothing is written outside the target
// directory, through a link, or onto the pack itself.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "pak_fixture.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

// The pack and the target lie under base, with outside next to it, so a write that climbs out of
// the target by a relative path still lands in the scratch directory, where the tests can find it.
class ExtractSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_.Path("base/out"));
    fs::create_directories(dir_.Path("outside"));
    dir_.Put("outside/victim", "precious");
  }

  // Every path below the scratch directory, links not followed.
  std::set<std::string> Everything() const {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.Path()))
      paths.insert(fs::relative(entry.path(), dir_.Path()).string());
    return paths;
  }

  jox_test::ScratchDirectory dir_;
};

TEST_F(ExtractSafety, NamesThatLeadOutAreRefusedAndTheRestWritten) {
  // Seven names are refused and two are written. Backslashes separate levels just as slashes do,
  // which is why sub\..\..\w.txt counts as leading out.
  const std::vector<TestEntry> entries = {
      {"../escape.txt", "x"},     {"/tmp/abs.txt", "x"},   {"a/../../b.txt", "x"}, {"c:/dos.txt", "x"},
      {"sub\\..\\..\\w.txt", "x"}, {"dir/", "x"},          {"a/.", "x"},          {"good/one.txt", "kept"},
      {"x/\\tmp\\y.txt", "inside"},  // an empty level leads nowhere: x/tmp/y.txt below the target
  };
  dir_.Put("base/hostile.pak", BuildPack(entries));
  // Taken after the pack is written, so the difference below holds only what the extraction added.
  const auto before = Everything();
  const auto run = RunPak(dir_.Path("base"), "extract hostile.pak -C out");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(dir_.Get("base/out/good/one.txt"), "kept");
  std::set<std::string> added;
  for (const std::string& path : Everything())
    if (!before.count(path)) added.insert(path);
  // The set lists directories as well, so a refused name must not even leave its parent behind:
  // there is no "a" and no "sub".
  EXPECT_EQ(added, (std::set<std::string>{"base/out/good", "base/out/good/one.txt", "base/out/x", "base/out/x/tmp",
                                          "base/out/x/tmp/y.txt"}));
  EXPECT_NE(run.err.find("entry 1 (../escape.txt) not extracted: its name is refused: it would lead out of the "
                         "directory extraction writes into"),
            std::string::npos)
      << run.err;
  // One line for each of the seven refused entries. This covers /tmp/abs.txt too, which Everything
  // could not see because it lies outside the scratch directory.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 7) << run.err;
}

TEST_F(ExtractSafety, FlatExtractionWritesTheBareNameOnly) {
  // Only the part after the last slash or backslash counts here, so the ".." in the first name has
  // no effect and the exit code is 0.
  dir_.Put("base/p.pak", BuildPack({{"../up/evil.wav", "bare"}, {"a\\b\\c.txt", "back"}}));
  const auto run = RunPak(dir_.Path("base"), "extract --flat p.pak -C out");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("base/out/evil.wav"), "bare");
  EXPECT_EQ(dir_.Get("base/out/c.txt"), "back");
}

TEST_F(ExtractSafety, NoWriteGoesThroughALinkInTheTarget) {
  // A relative link target is resolved from the directory that holds the link, so ../../outside
  // seen from base/out is the outside directory of the fixture.
  fs::create_symlink("../../outside/victim", dir_.Path("base/out/linkfile"));
  fs::create_symlink("../../outside/new", dir_.Path("base/out/dangling"));
  fs::create_symlink("../../outside", dir_.Path("base/out/linkdir"));
  // This name shares its bytes with the victim, so writing into the existing file instead of
  // replacing it would change outside/victim.
  fs::create_hard_link(dir_.Path("outside/victim"), dir_.Path("base/out/hard"));
  dir_.Put("base/p.pak", BuildPack({{"linkfile", "evil"},
                                   {"dangling", "evil"},
                                   {"linkdir/x.txt", "evil"},
                                   {"linkdir/deeper/y.txt", "evil"},
                                   {"hard", "replaced"}}));
  const auto run = RunPak(dir_.Path("base"), "extract p.pak -C out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("entry 1 (linkfile) not extracted: a symbolic link is in the way at linkfile"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("entry 3 (linkdir/x.txt) not extracted: a symbolic link is in the way at linkdir"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(dir_.Get("outside/victim"), "precious");
  // Still just the victim: creating a file through the dangling link or below linkdir would add a
  // second entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path("outside")), fs::directory_iterator{}), 1);
  // A hard link is an ordinary file of the entry's name: it is replaced,
  // and the file it shared bytes with keeps them.
  EXPECT_EQ(dir_.Get("base/out/hard"), "replaced");
  EXPECT_TRUE(fs::is_symlink(dir_.Path("base/out/linkfile")));
}

TEST_F(ExtractSafety, ThePackItselfIsNeverWritten) {
  const std::string pack = BuildPack({{"dir/self.pak", "would truncate"}, {"other.txt", "fine"}});
  dir_.Put("base/self.pak", pack);
  // Gives the pack a second name inside out, so the second run meets the same file under a path
  // that differs from the one on its command line.
  fs::create_hard_link(dir_.Path("base/self.pak"), dir_.Path("base/out/self.pak"));
  // Without -C the files go into base, where the bare name of dir/self.pak is that of the pack
  // being read. The other entry is still written.
  auto run = RunPak(dir_.Path("base"), "extract self.pak --flat");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("not extracted: self.pak is the pack itself"), std::string::npos) << run.err;
  EXPECT_EQ(dir_.Get("base/other.txt"), "fine");
  run = RunPak(dir_.Path("base"), "extract self.pak --flat -C out");
  EXPECT_EQ(run.exitCode, 1);
  // Compared after both runs, so a write under either name would show.
  EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path("base/self.pak")), pack);
}

TEST_F(ExtractSafety, AFileWhereADirectoryMustGoIsRefusedInWords) {
  // Entries are written in pack order: x is already a file when x/y needs a directory of that
  // name. The failure does not stop z/w after it.
  dir_.Put("base/p.pak", BuildPack({{"x", "file"}, {"x/y", "below"}, {"z/w", "fine"}}));
  const auto run = RunPak(dir_.Path("base"), "extract p.pak -C out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "jox-pak: p.pak: entry 2 (x/y) not extracted: a file is in the way at x\n");
  EXPECT_EQ(dir_.Get("base/out/z/w"), "fine");
}

TEST_F(ExtractSafety, AnEntryOutsideTheFileIsRefusedTheOthersWritten) {
  // The data ends at 12 + 4 = 16, where the directory starts, and two records bring the file to
  // 144 bytes. a.txt fits exactly, while b.txt would end at 10011.
  dir_.Put("base/p.pak", Header("PACK", 16, 128) + "good" + Record("a.txt", 12, 4) + Record("b.txt", 12, 9999));
  const auto run = RunPak(dir_.Path("base"), "extract p.pak -C out");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "jox-pak: p.pak: entry 2 (b.txt) not extracted: its data lies outside the pack file\n");
  EXPECT_EQ(dir_.Get("base/out/a.txt"), "good");
}

}  // namespace
