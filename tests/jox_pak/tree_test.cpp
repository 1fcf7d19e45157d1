// A tree of 2,000 files in nested folders with non-ASCII names: packed by
// jox-pak, read back by jox-pak whole and by the full-screen program (which
// opens packs of up to 950 entries), each entry the same name and bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "pak_fixture.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

class Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 2000; ++i) {
      const std::string folder = "tree/" + std::string(i < 950 ? "few/" : "more/") + "d\xc3\xa9" +
                                 std::to_string(i % 9) + "/\xc2\xa3" + std::to_string(i % 4);
      fs::create_directories(dir_.Path(folder));
      const std::string name = folder + "/f\xc3\xafle" + std::to_string(i) + ".dat";
      const std::string data = "entry " + std::to_string(i) + std::string(static_cast<size_t>(i % 300), 'x');
      dir_.Put(name, data);
      files_[name.substr(5)] = data;
    }
  }

  // Every file below `root`, by its path relative to it.
  static std::map<std::string, std::string> Contents(const std::string& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root))
      if (entry.is_regular_file()) contents[fs::relative(entry.path(), root).string()] = jox_test::ReadFileBytes(entry.path().string());
    return contents;
  }

  jox_test::ScratchDirectory dir_;
  std::map<std::string, std::string> files_;  // entry name -> bytes
};

TEST_F(Tree, PackedWholeAndReadBackByJoxPakByteForByte) {
  auto run = RunPak(dir_.Path(), "create all.pak -C tree .");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunPak(dir_.Path(), "list --json all.pak");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2002);
  EXPECT_NE(run.out.find("\"name\":\"few/d\xc3\xa9" "0/\xc2\xa3" "0/f\xc3\xafle0.dat\""), std::string::npos);
  run = RunPak(dir_.Path(), "check all.pak");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  fs::create_directories(dir_.Path("out"));
  run = RunPak(dir_.Path(), "extract all.pak -C out");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Contents(dir_.Path("out")), files_);
}

TEST_F(Tree, AtMost950EntriesOpenInTheFullScreenProgramEachTheSameBytes) {
  auto run = RunPak(dir_.Path(), "create few.pak -C tree/few .");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  fs::create_directories(dir_.Path("out"));
  const JoxRun jox = RunJoxBinary(dir_.Path(), "few.pak", "F6 +10 Enter F2 y 'out' Enter y Enter Esc");
  ASSERT_EQ(jox.exitCode, 0) << jox.out;
  // Its pack information page counts them and finds the directory at the
  // end, so its own edits work on the pack.
  bool counted = false;
  bool atEnd = false;
  for (const Snapshot& screen : jox.screens)
    for (const std::string& row : screen.rows) {
      counted = counted || row.find("Number of Entries: 950") != std::string::npos;
      atEnd = atEnd || row.find("Directory Position: End of File (") != std::string::npos;
    }
  EXPECT_TRUE(counted);
  EXPECT_TRUE(atEnd);
  // Both programs cross names through the one code page table: the files
  // come back under their own names.
  std::map<std::string, std::string> packed;
  for (const auto& [name, data] : files_)
    if (name.rfind("few/", 0) == 0) packed[name.substr(4)] = data;
  EXPECT_EQ(packed.size(), 950u);
  EXPECT_EQ(Contents(dir_.Path("out")), packed);
}

}  // namespace
