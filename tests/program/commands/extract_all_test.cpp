#include "commands/extract_all.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "loaded_pack_fixture.h"
#include "support/counting_file_system.h"
#include "platform/files.h"
#include "support/pack_builder.h"
#include "toolkit/console.h"

namespace fs = std::filesystem;

namespace {

// ExtractFrom expects exit code -1, which Run gives when the command returns instead of ending the
// program. A failed ASSERT inside it leaves only the helper, so the test body still goes on to its
// own checks.
class ExtractAllTest : public LoadedPackTest {
 protected:
  // Runs F2 from the scratch directory's `from` subdirectory.
  void ExtractFrom(const std::string& from = "") {
    if (!from.empty()) {
      ASSERT_EQ(Run([&] { platform::ChangeDirectory(from); }).exitCode, -1);
    }
    // Extraction must leave the current directory as it found it, whatever base was answered, so
    // the place is noted after the optional change and compared at the end.
    const std::string start = Current();
    ASSERT_EQ(Run(ExtractAll).exitCode, -1);
    EXPECT_EQ(Current(), start);
  }
};

// Host calls in the order they came, for the order of directories and files.
class RecordingFileSystem final : public jox_test::ForwardingFileSystem {
 public:
  RecordingFileSystem() : ForwardingFileSystem(host_files::MakePosixFileSystem()) {}
  std::vector<jox_test::Call> calls;

 protected:
  int Before(jox_test::Call call) override {
    calls.push_back(call);
    return 0;
  }
};

class SmallDiskFileSystem final : public jox_test::ForwardingFileSystem {
 public:
  explicit SmallDiskFileSystem(uint64_t free) : ForwardingFileSystem(host_files::MakePosixFileSystem()), free_(free) {}
  // The path is ignored: any drive asked about reports the same number, which lets a test set the
  // limit to the exact byte.
  int FreeSpace(const std::string&, uint64_t& bytes) override {
    bytes = free_;
    return 0;
  }

 protected:
  int Before(jox_test::Call) override { return 0; }

 private:
  uint64_t free_;
};

// Five files that need five directories: maps, sound, sound/misc, sound/misc/deep and progs. Two
// entries share sound/misc, so making directories once per entry would show up in the call counts.
const std::vector<TestEntry> kTreePack = {
    {"readme.txt", "read me"},
    {"maps/e1m1.bsp", std::string(9000, 'm')},
    {"sound/misc/chime.wav", "RIFF chime"},
    {"sound/misc/deep/er.wav", "RIFF er"},
    {"progs/player.mdl", "IDPO"},
};

}  // namespace

TEST_F(ExtractAllTest, FlatIntoTheCurrentDirectoryWithDot) {
  // The keys answer in order: y to proceed, "." as the base, n for flat, and Enter for the closing
  // message. Two entries shrink to the same bare name, and only the 5000-byte one is long enough
  // to echo a progress line, after its first 4072 bytes.
  Load(BuildPack({{"a/same.txt", "first"}, {"b/same.txt", "second"}, {"c/other.txt", std::string(5000, 'o')}}),
       "y . Enter n Enter");
  ExtractFrom();
  EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak", "same.txt", "other.txt"}));
  EXPECT_EQ(ReadHostFile("same.txt"), "second");  // the later one wins
  EXPECT_EQ(ReadHostFile("other.txt"), std::string(5000, 'o'));
  EXPECT_EQ(Echoed(),
            "\nAre you SURE you want to proceed? (y/n)  Yeah!\n\n"
            "Enter the base directory for files ('.' for current):\n.\n"
            "Do you want to extract with full paths? (dirs)(y/n)  \n"
            "File:   1 of 3\nFile:   2 of 3\nFile:   3 of 3\n  4072 bytes of 5000 copied."
            "\n\n Phew! All Done, Press a key...\n");
  // Closing message on screen row 18, window back to the whole screen.
  EXPECT_EQ(Row(17).substr(1, 32), " Phew! All Done, Press a key... ");
  EXPECT_EQ(TextAttribute(), 0x1F);
}

TEST_F(ExtractAllTest, TreeBelowARelativeBaseDirectory) {
  // The relative answer counts from "start", where the command is run, not from the directory that
  // holds the pack.
  Load(BuildPack(kTreePack), "y 'out' Enter y Enter");
  fs::create_directories(Path("start/out"));
  ExtractFrom("start");
  EXPECT_EQ(Tree("start/out"),
            (std::set<std::string>{"readme.txt", "maps", "maps/e1m1.bsp", "sound", "sound/misc",
                                   "sound/misc/chime.wav", "sound/misc/deep", "sound/misc/deep/er.wav", "progs",
                                   "progs/player.mdl"}));
  for (const TestEntry& e : kTreePack) EXPECT_EQ(ReadHostFile("start/out/" + e.name), e.data) << e.name;
  EXPECT_NE(Echoed().find("(dirs)(y/n)  \nYeah!\n\n Constructing Directory Tree...\n"), std::string::npos);
}

TEST_F(ExtractAllTest, AnEmptyAnswerKeepsTheCurrentDirectory) {
  Load(BuildPack(kTreePack), "y Enter y Enter");
  fs::create_directory(Path("here"));
  ExtractFrom("here");
  EXPECT_EQ(ReadHostFile("here/sound/misc/deep/er.wav"), "RIFF er");
}

TEST_F(ExtractAllTest, TheBaseQuestionComesBackUntilADirectoryIsNamed) {
  // The first two answers fail, one naming nothing and one naming a plain file. The third goes
  // into sub and back out with DOS separators and must land in "out".
  Load(BuildPack({{"a/x.txt", "x"}}), "y 'nowhere' Enter 'file.txt' Enter 'sub\\..\\out' Enter n Enter");
  WriteHostFile("file.txt", "not a directory");
  fs::create_directories(Path("sub"));
  fs::create_directories(Path("out"));
  ExtractFrom();
  EXPECT_EQ(ReadHostFile("out/x.txt"), "x");
  const std::string echoed = Echoed();
  size_t asked = 0;
  // Stepping one character past each hit keeps the search from finding the same question again;
  // two refusals and one success make three.
  for (size_t at = 0; (at = echoed.find("Enter the base directory", at)) != std::string::npos; ++at) ++asked;
  EXPECT_EQ(asked, 3u);
}

TEST_F(ExtractAllTest, OnlyYesOrNoAnswersTheQuestions) {
  // The five keys before Y and the two between the empty base answer and N must be passed over
  // without counting as an answer. Capital letters do count.
  Load(BuildPack({{"a/x.txt", "x"}}), "q 7 Space Enter Esc Y Enter x F1 N Enter");
  ExtractFrom();
  EXPECT_EQ(ReadHostFile("x.txt"), "x");
  EXPECT_NE(Echoed().find("(y/n)  Yeah!"), std::string::npos);
}

TEST_F(ExtractAllTest, NoAtTheFirstQuestionWritesNothing) {
  Load(BuildPack(kTreePack), "n");
  ExtractFrom();
  EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak"}));
  EXPECT_EQ(Echoed(), "\nAre you SURE you want to proceed? (y/n)  ");
  EXPECT_EQ(TextAttribute(), 0x0E);  // still the command window's colours
}

TEST_F(ExtractAllTest, AnEmptyPackAsksBothQuestionsAndWritesNothing) {
  for (const std::string mode : {"y", "n"}) {
    Load(BuildPack({}), "y . Enter " + mode + " Enter");
    // The echoed text of the first round is still there in the second, so the search starts at
    // this length; otherwise the first round's closing message would satisfy both.
    const size_t echoedBefore = Echoed().size();
    ExtractFrom();
    EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak"})) << mode;
    EXPECT_NE(Echoed().find("Phew! All Done", echoedBefore), std::string::npos) << mode;
  }
}

TEST_F(ExtractAllTest, TooLittleRoomIsRefusedBeforeAnyQuestion) {
  const std::string pack = BuildPack(kTreePack);
  // For this pack that is 12 bytes of header, 9028 of data and 5 records of 64, so 9360 in all:
  // 9359 free bytes are refused and 9360 are enough.
  const int32_t trueSize = static_cast<int32_t>(pack.size());  // header, data and directory, nothing else
  for (const int32_t free : {trueSize - 1, trueSize}) {
    hostFiles_ = std::make_shared<SmallDiskFileSystem>(static_cast<uint64_t>(free));
    // One script serves both rounds. The first Enter dismisses the refusal, or is passed over by
    // the yes/no question when there is room.
    Load(pack, "+10 Enter y . Enter n Enter");
    const size_t echoedBefore = Echoed().size();
    ExtractFrom();
    const bool refused = free < trueSize;
    EXPECT_EQ(Tree().count("readme.txt"), refused ? 0u : 1u) << free;
    // Position 0 means the refusal is the very first text of the run, with no question ahead of
    // it.
    EXPECT_EQ(Echoed().substr(echoedBefore).find("\n Sorry: I have detected that there is not enough room on the\n"
                            " current drive to write the files. Please rectify the problem\n"
                            " and try again.\n\n Press a key...\n") == 0,
              refused)
        << free;
  }
}

TEST_F(ExtractAllTest, TheTreeStandsBeforeTheFirstFile) {
  auto recording = std::make_shared<RecordingFileSystem>();
  hostFiles_ = recording;
  Load(BuildPack(kTreePack), "y . Enter y Enter");
  // Loading the pack makes host calls too; dropping them leaves only those of the extraction.
  recording->calls.clear();
  ExtractFrom();
  const auto& calls = recording->calls;
  const auto firstOpen = std::find(calls.begin(), calls.end(), jox_test::Call::OpenBelow);
  const auto lastMake = std::find(calls.rbegin(), calls.rend(), jox_test::Call::MakeDirectoryBelow);
  ASSERT_NE(firstOpen, calls.end());
  ASSERT_NE(lastMake, calls.rend());
  // base() of the reverse iterator points one past the last directory made, so the strict
  // comparison also needs at least one call between it and the first open. The look at whether the
  // name is the open pack comes there.
  EXPECT_LT(lastMake.base() - calls.begin(), firstOpen - calls.begin());
  // One host call per new directory, however many entries share it.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), jox_test::Call::MakeDirectoryBelow), 5);
  // One open per file, and nothing looked up on the way for new names.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), jox_test::Call::OpenBelow), 5);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), jox_test::Call::StatBelow), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), jox_test::Call::OpenDirectory), 1);
  // The open describes what it opened, and once the base is held, neither
  // it nor the directories made below it are asked about again: per file,
  // one look whether the name is the open pack.
  const auto held = std::find(calls.begin(), calls.end(), jox_test::Call::OpenDirectory);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), jox_test::Call::StatHandle), 0);
  // Counting starts where the base is opened, since checking the answer before that may ask about
  // paths as well.
  EXPECT_EQ(std::count(held, calls.end(), jox_test::Call::Stat), 5);
}

TEST_F(ExtractAllTest, CountLinesNumberEveryEntry) {
  Load(BuildPack(NumberedEntries(12)), "y . Enter n Enter");
  ExtractFrom();
  const std::string echoed = Echoed();
  for (const char* line : {"File:   1 of 12\n", "File:   9 of 12\n", "File:  10 of 12\n", "File:  12 of 12\n"})
    EXPECT_NE(echoed.find(line), std::string::npos) << line;
  // Entry i holds 100 times i bytes, so e12.dat must come out with 1200; a mix-up between entries
  // would show in the sizes.
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(ReadHostFile("e" + std::to_string(i) + ".dat").size(), 100u * i);
}

TEST_F(ExtractAllTest, AHostilePackLeavesNothingOutsideTheBase) {
  fs::create_directories(Path("base/inner"));
  // Each escape would land where Tree() can see it: from base/inner, "../x" leads to base/x, the
  // name with three ".." leads to x beside the pack, and the absolute one to "escaped" there.
  const std::vector<TestEntry> hostile = {
      {"../x", "1"},      {dir_ + "/escaped", "2"}, {"C:x", "3"},  {"a/../../x", "4"},
      {"a\\..\\..\\..\\x", "5"}, {"dir/", "6"},    {"x/\\tmp/y", "7"}, {"good/kept.txt", "8"},
  };
  // Flat, "C:x" and "dir/" are skipped and three entries write the same x, so six writes leave
  // four files. As a tree only "x/\tmp/y", with its doubled separator taken as one, and
  // "good/kept.txt" are written, and the skipped entries leave no directories behind.
  struct Mode {
    const char* key;
    std::set<std::string> inside;
    int skipped;
  } const modes[] = {
      // Flat writes bare names only: whatever stands in front never reaches the disk.
      {"n", {"escaped", "kept.txt", "x", "y"}, 2},
      {"y", {"good", "good/kept.txt", "x", "x/tmp", "x/tmp/y"}, 6},
  };
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.key);
    Load(BuildPack(hostile), std::string("y 'base\\inner' Enter ") + m.key + " Enter");
    ExtractFrom();
    std::set<std::string> outside;
    for (const std::string& p : Tree())
      if (p != "test.pak" && p != "base" && p != "base/inner" && p.rfind("base/inner/", 0) != 0) outside.insert(p);
    EXPECT_EQ(outside, std::set<std::string>{});
    EXPECT_EQ(Tree("base/inner"), m.inside);
    EXPECT_NE(Echoed().find(" Phew! All Done, Press a key...\n Skipped " + std::to_string(m.skipped) +
                            " entries whose names are unsafe or cannot be written.\n"),
              std::string::npos);
    // The flat round leaves a file named x, which would stand in the way of the directory x in the
    // tree round.
    fs::remove_all(Path("base/inner"));
    fs::create_directories(Path("base/inner"));
  }
}

TEST_F(ExtractAllTest, LinksTheOpenPackAndNamesInTheWayAreSkippedAndCounted) {
  // The base is the pack's own directory, which holds links to "outside".
  const std::vector<TestEntry> entries = {
      {"linkdir/x.txt", "1"}, {"linkdir/sub/y.txt", "2"}, {"linkfile", "3"}, {"dangling", "4"},
      {"loop/z", "5"},        {"x", "6"},                 {"x/y", "7"},        {"sub\\inner.txt", "8"},
      {"test.pak", "9"},      {"good.txt", "10"},
  };
  // Flat, only linkfile, dangling and test.pak are skipped, because the link directories in front
  // of a name fall away. As a tree the three entries below linkdir and loop are skipped too, and
  // so is "x": the directories are made first, so x is already one for "x/y".
  struct Mode {
    const char* key;
    std::set<std::string> written;
    int skipped;
  } const modes[] = {
      {"n", {"x.txt", "y.txt", "z", "x", "y", "inner.txt", "good.txt"}, 3},
      {"y", {"x", "x/y", "sub", "sub/inner.txt", "good.txt"}, 7},
  };
  const std::set<std::string> before = {"test.pak", "outside", "outside/victim", "linkdir", "linkfile", "dangling", "loop"};
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.key);
    Load(BuildPack(entries), std::string("y . Enter ") + m.key + " Enter");
    const std::string pack = ReadHostFile("test.pak");
    fs::create_directory(Path("outside"));
    WriteHostFile("outside/victim", "victim");
    fs::create_directory_symlink("outside", Path("linkdir"));
    fs::create_symlink("outside/victim", Path("linkfile"));
    // Writing through this link would create outside/new, which the comparison of the whole tree
    // would catch.
    fs::create_symlink("outside/new", Path("dangling"));
    fs::create_symlink("loop", Path("loop"));
    ExtractFrom();
    EXPECT_EQ(ReadHostFile("test.pak"), pack);
    EXPECT_EQ(ReadHostFile("outside/victim"), "victim");
    std::set<std::string> expected = before;
    expected.insert(m.written.begin(), m.written.end());
    EXPECT_EQ(Tree(), expected);
    EXPECT_NE(Echoed().find(" Skipped " + std::to_string(m.skipped) +
                            " entries whose names are unsafe or cannot be written.\n"),
              std::string::npos);
    // remove_all takes away a link itself, not what it points to, and does not mind a path already
    // gone with its parent. The next round can then create the same links again.
    for (const std::string& p : Tree())
      if (p != "test.pak") fs::remove_all(Path(p));
  }
}

TEST_F(ExtractAllTest, AnEntryPastTheEndStopsTheProgramWithTheCountLineShown) {
  // The second entry claims 9000 bytes from offset 12; 5138 follow there.
  const std::string data(5000, 'd');
  // The file is 5150 bytes: 12 of header, 5000 of data, 10 for first.txt and two records of 64.
  // After the first 4072 bytes of second.bin only 1066 are left, short of the 4928 still claimed.
  // The script has no final Enter because the closing message is never reached.
  Load(Header("PACK", 12 + 5000 + 10, 128) + data + "tenbytes.." + Record("first.txt", 12 + 5000, 10) +
           Record("second.bin", 12, 9000),
       "y . Enter n");
  // Run is called directly, as ExtractFrom would demand a normal return.
  const Ended ended = Run(ExtractAll);
  EXPECT_EQ(ended.exitCode, 100);
  EXPECT_EQ(ended.report.rfind("Runtime error 100 at ", 0), 0u) << ended.report;
  EXPECT_EQ(Row(17).substr(0, 18), "  File:   2 of 2  ");
  EXPECT_EQ(AttributeAt(2, 17), 0x0F);  // white on black
  EXPECT_EQ(Row(19).substr(0, 30), "   4072 bytes of 9000 copied. ");
  EXPECT_EQ(AttributeAt(3, 19), 0x0E);  // yellow on black
  // The end of the program closes the files: what was copied stays.
  PowerOff();
  EXPECT_EQ(ReadHostFile("first.txt"), "tenbytes..");
  // The piece that came up short is not written, so the file ends after the last full one.
  EXPECT_EQ(ReadHostFile("second.bin"), data.substr(0, 4072));
}
