#include "commands/rebuild_pack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "commands/extract_entry.h"
#include "support/counting_file_system.h"
#include "support/failing_file_system.h"
#include "main/browser.h"
#include "pack/directory_placement.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "rebuild_fixture.h"
#include "run_jox.h"
#include "support/pack_builder.h"

namespace {

// Answers for a pack that is not compact: confirmation, name, closing key.
const std::string kWriteOut = "+10 y \"out.pak\" Enter +10 x";
// The same for a compact pack, whose gain question comes first.
const std::string kWriteOutCompact = "y " + kWriteOut;

class RebuildPackTest : public PackCommandTest {
 protected:
  // Rebuilds and checks that neither the open pack nor its directory changed.
  Ended Rebuild() {
    // Both the file and the in-memory directory are copied before the command runs. The command
    // computes new offsets for the copy, and letting them leak into Directory would make later
    // commands read the still open pack at wrong positions. An exit code of -1 is what the tests
    // expect when the command returns normally.
    const std::string before = ReadHostFile("test.pak");
    const PackDirectory held = Directory;
    const Ended ended = Run(RebuildPack);
    EXPECT_EQ(ReadHostFile("test.pak"), before);
    EXPECT_EQ(std::memcmp(&held, &Directory, sizeof held), 0);
    return ended;
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
};

// Directory first, a gap, data shared by two records, a zero-size entry
// pointing nowhere, and a dir_length that is no multiple of 64.
std::string ScatteredPack() {
  // The directory takes 12 to 277 (256 bytes of records and 10 extra), 22 filler bytes reach 299,
  // and data starts at 300. a.wav and b.wav both point at 300, c.lmp at 304.
  return Header("PACK", 12, 4 * 64 + 10) + Record("a.wav", 300, 4) + Record("b.wav", 300, 4) +
         Record("z.dat", 9999, 0) + Record("c.lmp", 304, 2) + std::string(10, 'd') +
         std::string(300 - 12 - 266, 'g') + "AAAABB";
}

}  // namespace

TEST_F(RebuildPackTest, LayoutIsHeaderDataInOrderThenDirectory) {
  // The directory is not at the end, so no gain question comes and the shorter script fits.
  LoadPack(ScatteredPack(), kWriteOut);
  // A rename the file never saw is carried into the copy.
  Directory.entries[4].name[0] = 'x';
  // Shared data is written once per record: a.wav goes to 12, b.wav to 16. The empty z.dat gets
  // 20, and so does the fourth entry, because z.dat adds nothing. The directory follows at 22,
  // which makes 22 + 256 = 278 bytes in total.
  EXPECT_EQ(Rebuild().exitCode, -1);
  const std::string expected = Header("PACK", 12 + 4 + 4 + 0 + 2, 4 * 64 + 10) + "AAAA" + "AAAA" + "BB" +
                               Record("a.wav", 12, 4) + Record("b.wav", 16, 4) + Record("z.dat", 20, 0) +
                               Record("x.lmp", 20, 2);
  EXPECT_EQ(ReadHostFile("out.pak"), expected);
  EXPECT_EQ(static_cast<int64_t>(expected.size()), TrueSize());
}

TEST_F(RebuildPackTest, EmptyDirectoryGivesTwelveBytes) {
  // A bare header counts as compact with its directory at the end (12 + 0 = 12), so the script
  // must answer the gain question first.
  LoadPack(Header("PACK", 12, 0), kWriteOutCompact);
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(ReadHostFile("out.pak"), Header("PACK", 12, 0));
}

TEST_F(RebuildPackTest, ZeroSizeEntriesTakeTheNextPosition) {
  // The four bytes of "tail" make the pack non-compact, which keeps the gain question away. An
  // empty entry takes the running position without moving it: e0 and a both get 12, then e1 and e2
  // both get 17, where the directory starts too.
  LoadPack(BuildPack({{"e0", ""}, {"a", "12345"}, {"e1", ""}, {"e2", ""}}) + "tail", kWriteOut);
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(ReadHostFile("out.pak"), Header("PACK", 17, 256) + "12345" + Record("e0", 12, 0) + Record("a", 12, 5) +
                                         Record("e1", 17, 0) + Record("e2", 17, 0));
}

// Entries removed earlier left their data behind; the copy drops it, loads
// again, and every entry extracts to the bytes it had.
TEST_F(RebuildPackTest, CopyOfPackWithRemovedEntriesLoadsWithEveryEntryIntact) {
  // Entries 3, 6 and 9 put their bytes into the data but get no record, as after a removal. The
  // six kept ones hold 40542 bytes, so the copy must have 12 + 40542 + 384 = 40938.
  std::vector<TestEntry> kept;
  std::string data, directory;
  for (int i = 1; i <= 9; ++i) {
    std::string bytes(static_cast<size_t>(i) * 1500 + 7, '\0');
    // The pattern depends on the position and the entry number, so data taken from a wrong offset
    // or a neighbouring entry shows up in the comparison.
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 31 + static_cast<size_t>(i));
    const std::string name = "dir/entry" + std::to_string(i) + ".dat";
    if (i % 3 != 0) {
      directory += Record(name, 12 + static_cast<int64_t>(data.size()), static_cast<int64_t>(bytes.size()));
      kept.push_back({name, bytes});
    }
    data += bytes;
  }
  LoadPack(Header("PACK", 12 + static_cast<int64_t>(data.size()), static_cast<int64_t>(directory.size())) + data +
            directory,
        kWriteOut);
  // Taken now, because the second LoadPack below replaces the directory it is worked out from.
  const int32_t trueSize = TrueSize();
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(static_cast<int64_t>(ReadHostFile("out.pak").size()), trueSize);

  // The copy is read before LoadPack writes the same bytes back under the same name, then the
  // program state is set up afresh with out.pak as the open pack.
  LoadPack(ReadHostFile("out.pak"), "", "out.pak");
  ASSERT_EQ(Directory.count, kept.size());
  EXPECT_TRUE(DirectoryAtEnd());
  EXPECT_EQ(TrueSize(), trueSize);
  for (uint16_t i = 1; i <= Directory.count; ++i) {
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory.entries[i].name.data())), kept[i - 1u].name);
    // Extraction drops the leading "dir/", hence substr(4) when the result is read back. Entry
    // numbers start at 1 while `kept` starts at 0.
    ASSERT_EQ(Run([i] { ExtractEntry(i, true, false); }).exitCode, -1);
    EXPECT_EQ(ReadHostFile(kept[i - 1u].name.substr(4)), kept[i - 1u].data) << kept[i - 1u].name;
  }
}

TEST_F(RebuildPackTest, RowsOfProgressAndClosingMessage) {
  struct Case {
    const char* what;
    std::vector<TestEntry> entries;
    std::vector<std::pair<int, std::string>> rows;  // 1-based screen row, text from column 2
  };
  // The rows are those left when the command ends. For 5000 bytes the last report stands at 4096,
  // with 904 bytes still to come. In the second case the closing message sits on row 20 under a
  // blank row 19, so nothing drawn for the 6200-byte first entry may remain there.
  const Case cases[] = {
      {"last entry in blocks",
       {{"a", std::string(10, 'a')}, {"b", std::string(5000, 'b')}},
       {{18, " Writing File 2 of 2"}, {20, " 4096 bytes of 5000 copied."}, {21, " All Done! Press a key..."}}},
      {"last entry byte by byte",
       {{"a", std::string(6200, 'a')}, {"b", std::string(2048, 'b')}},
       {{18, " Writing File 2 of 2"}, {19, ""}, {20, " All Done! Press a key..."}}},
      {"no entries", {}, {{17, " All Done! Press a key..."}, {18, ""}}},
  };
  for (const Case& c : cases) {
    // The extra byte keeps even the pack without entries from being compact, so one script serves
    // the three cases. Row() counts from 0, the table from 1.
    LoadPack(BuildPack(c.entries) + "x", kWriteOut);
    EXPECT_EQ(Rebuild().exitCode, -1) << c.what;
    for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row - 1), Expected(2, text)) << c.what << " row " << row;
  }
}

TEST_F(RebuildPackTest, FreeSpaceEqualToTrueSizeIsEnough) {
  for (const int64_t missing : {0, 1}) {
    auto host = std::make_shared<jox_test::FailingFileSystem>();
    hostFiles_ = host;
    LoadPack(BuildPack(NumberedEntries(3)) + "gap", kWriteOut);
    // Set after the load, since TrueSize() needs the loaded directory. The limit is inclusive:
    // exactly the true size is enough, one byte less is refused.
    host->SetFreeSpace(static_cast<uint64_t>(TrueSize() - missing));
    EXPECT_EQ(Rebuild().exitCode, -1);
    EXPECT_EQ(Exists("out.pak"), missing == 0);
    // The first round writes out.pak; left in place, it would make the second round's Exists()
    // check fail. Removing a file that is not there is no error.
    std::filesystem::remove(Path("out.pak"));
    if (missing == 1) {
      EXPECT_EQ(Row(16), Expected(2, " Sorry: I have detected that there is not enough room on the"));
      EXPECT_EQ(Row(17), Expected(2, " current drive to write the pack. Please rectify the problem"));
      EXPECT_EQ(Row(18), Expected(2, " and try again."));
      EXPECT_EQ(Row(20), Expected(2, " Press a key..."));
    }
  }
}

// Through the browser, so that keys can be typed ahead of each question.
TEST_F(RebuildPackTest, GainQuestionTakesKeysTypedAheadAndConfirmationDoesNot) {
  struct Case {
    const char* what;
    bool compact;
    std::string keys;
    bool written;
  };
  // "!" marks a key typed ahead of the question. The gain question accepts such a key, while the
  // confirmation discards it and waits for a fresh one, so a stray key cannot start or cancel the
  // writing. Keys other than y and n, in either case, leave the question open. The last Esc leaves
  // the browser.
  const Case cases[] = {
      {"gain answered ahead", true, "F7 !y " + kWriteOut + " Esc", true},
      {"gain no", true, "F7 !n Esc", false},
      {"gain other keys first", true, "F7 x Esc F1 Y " + kWriteOut + " Esc", true},
      {"no gain question when not compact", false, "F7 " + kWriteOut + " Esc", true},
      {"confirmation ignores a key typed ahead", false, "F7 !n " + kWriteOut + " Esc", true},
      {"confirmation no", false, "F7 +10 N Esc", false},
      {"confirmation ignores Esc", false, "F7 +10 Esc n Esc", false},
  };
  for (const Case& c : cases) {
    const std::string pack = BuildPack(NumberedEntries(2));
    LoadPack(c.compact ? pack : pack + "gap", c.keys);
    EXPECT_EQ(Run(BrowseEntries).exitCode, -1) << c.what;
    EXPECT_EQ(Exists("out.pak"), c.written) << c.what;
    if (c.written) {
      // A compact pack is copied to identical bytes, and the other one loses just its "gap", so
      // one expectation covers both.
      EXPECT_EQ(ReadHostFile("out.pak"), pack) << c.what;
    }
    std::filesystem::remove(Path("out.pak"));
  }
}

TEST_F(RebuildPackTest, GainQuestionOnlyForCompactPackWithDirectoryAtEnd) {
  const std::string compact = BuildPack(NumberedEntries(2));
  // The same size as a compact pack, but the directory comes first.
  const std::string directoryFirst = Header("PACK", 12, 64) + Record("a", 76, 3) + "abc";
  // Both conditions are needed for the gain question. directoryFirst has 12 + 64 + 3 = 79 bytes,
  // exactly its true size, yet rebuilding still moves its directory to the end. The single n
  // declines whichever question appears.
  for (const auto& [pack, asked] : {std::pair{compact, true}, {directoryFirst, false}, {compact + "gap", false}}) {
    LoadPack(pack, "+10 n");
    EXPECT_EQ(Rebuild().exitCode, -1);
    // rfind with position 0 can match at the start of the row alone, so a result of 0 means
    // "begins with".
    EXPECT_EQ(Row(16).rfind(asked ? "  Rebuilding the Pack" : "  This will completely", 0), 0u) << Row(16);
  }
}

TEST_F(RebuildPackTest, EmptyNameWritesNothing) {
  // Enter alone gives the empty name, and the last key closes the message.
  LoadPack(BuildPack(NumberedEntries(2)) + "gap", "+10 y Enter +10 x");
  const auto before = Tree();
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(Tree(), before);
  EXPECT_EQ(Row(21), Expected(2, " No name given, so nothing was written. Press a key..."));
}

TEST_F(RebuildPackTest, OpenPackIsRefusedHoweverItIsNamed) {
  const std::string pack = BuildPack(NumberedEntries(3)) + "gap";
  // The pack has to exist before the hard link can be made to it.
  WriteHostFile("test.pak", pack);
  std::filesystem::create_directory(Path("sub"));
  std::filesystem::create_hard_link(Path("test.pak"), Path("sub/hard.pak"));
  std::filesystem::create_symlink(Path("test.pak"), Path("soft.pak"));
  std::string absolute = "C:" + dir_ + "\\test.pak";
  for (char& ch : absolute)
    if (ch == '/') ch = '\\';
  // Comparing names as text would catch only the first spelling. The others reach the same file
  // through ".\", "..", a drive path such as C:\tmp\t\test.pak for /tmp/t, a hard link and a
  // symbolic link.
  for (const std::string& name : {std::string("test.pak"), std::string(".\\test.pak"), std::string("sub/../test.pak"),
                                  absolute, std::string("sub\\hard.pak"), std::string("soft.pak")}) {
    LoadPack(pack, "+10 y \"" + name + "\" Enter +10 x");
    const auto before = Tree();
    EXPECT_EQ(Rebuild().exitCode, -1) << name;
    EXPECT_EQ(Tree(), before) << name;
    // Tree() compares names, not contents. Were the hard link replaced by a new file, the tree
    // would look the same and test.pak would be intact, so its bytes are checked separately.
    EXPECT_EQ(ReadHostFile("sub/hard.pak"), pack);
    EXPECT_EQ(Row(21), Expected(2, " That is the open pack itself; a pack cannot be rebuilt onto itself.")) << name;
    EXPECT_EQ(Row(22), Expected(2, " Nothing was written. Press a key...")) << name;
  }
}

TEST_F(RebuildPackTest, ExistingTargetIsReplacedAndWorkFileGoesAway) {
  LoadPack(BuildPack(NumberedEntries(2)) + "gap", "+10 y \"sub\\out.pak\" Enter +10 x");
  std::filesystem::create_directory(Path("sub"));
  WriteHostFile("sub/out.pak", "an older file");
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(ReadHostFile("sub/out.pak"), BuildPack(NumberedEntries(2)));
  // The target's own directory is listed, so a work file left beside it would be seen.
  EXPECT_EQ(Tree("sub"), std::set<std::string>{"out.pak"});
}

TEST_F(RebuildPackTest, WorkFileNeverTakesAnExistingName) {
  LoadPack(BuildPack(NumberedEntries(2)) + "gap", kWriteOut);
  // Occupies a work file name beforehand. The rebuild has to pick another name and clean that one
  // up, which leaves exactly the three files listed below.
  WriteHostFile("JOX$0.TMP", "mine");
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(ReadHostFile("JOX$0.TMP"), "mine");
  EXPECT_EQ(ReadHostFile("out.pak"), BuildPack(NumberedEntries(2)));
  EXPECT_EQ(Tree(), (std::set<std::string>{"JOX$0.TMP", "out.pak", "test.pak"}));
}

// The work files killed runs left (a copy begun, or nothing yet) go, even
// past the first free name; a user's file of such a name and one another
// run holds stay.
TEST_F(RebuildPackTest, StaleWorkFilesGoAndOthersStay) {
  LoadPack(BuildPack(NumberedEntries(2)) + "gap", kWriteOut);
  WriteHostFile("JOX$2.TMP", BuildPack(NumberedEntries(1)));
  WriteHostFile("JOX$3.TMP", "mine");
  WriteHostFile("JOX$4.TMP", "");
  WriteHostFile("JOX$5.TMP", "");
  const std::unique_ptr<host_files::FileSystem> other = host_files::MakePosixFileSystem();
  int held = -1;
  ASSERT_EQ(other->Open(Path("JOX$5.TMP"), host_files::OpenMode::ReadWrite, held), 0);
  ASSERT_EQ(other->Lock(held, Path("JOX$5.TMP"), true), 0);
  EXPECT_EQ(Rebuild().exitCode, -1);
  other->Close(held);
  EXPECT_EQ(ReadHostFile("out.pak"), BuildPack(NumberedEntries(2)));
  EXPECT_EQ(Tree(), (std::set<std::string>{"JOX$3.TMP", "JOX$5.TMP", "out.pak", "test.pak"}));
}

// A name that leads to a FIFO, or to a file another program holds locked
// (as the full-screen program holds its pack), is not replaced: the rebuild
// ends at the rename with the DOS error, and its work file goes away.
TEST_F(RebuildPackTest, NeitherAFifoNorAFileAnotherProgramHoldsIsReplaced) {
  const std::string pack = BuildPack(NumberedEntries(2)) + "gap";
  LoadPack(pack, kWriteOut);
  ASSERT_EQ(::mkfifo(Path("out.pak").c_str(), 0644), 0);
  EXPECT_EQ(Rebuild().exitCode, 5);
  struct stat st {};
  ASSERT_EQ(::lstat(Path("out.pak").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Tree(), (std::set<std::string>{"out.pak", "test.pak"}));
  std::filesystem::remove(Path("out.pak"));

  LoadPack(pack, kWriteOut);
  WriteHostFile("out.pak", "held");
  const int holder = ::open(Path("out.pak").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
  EXPECT_EQ(Rebuild().exitCode, 32);
  EXPECT_EQ(ReadHostFile("out.pak"), "held");
  EXPECT_EQ(Tree(), (std::set<std::string>{"out.pak", "test.pak"}));
  ::close(holder);

  LoadPack(pack, kWriteOut);
  EXPECT_EQ(Rebuild().exitCode, -1);
  EXPECT_EQ(ReadHostFile("out.pak"), BuildPack(NumberedEntries(2)));
}

// Every host call a rebuild makes, failed in turn: the existing target
// stays as it was and no work file is left behind.
TEST_F(RebuildPackTest, FailureAtAnyHostCallLeavesExistingTargetAlone) {
  std::vector<TestEntry> entries = NumberedEntries(3);
  entries.push_back({"big.dat", std::string(20000, 'b')});
  const std::string pack = BuildPack(entries) + "gap";
  size_t n = 1;
  for (;; ++n) {
    auto failing = std::make_shared<jox_test::FailingFileSystem>();
    hostFiles_ = failing;
    LoadPack(pack, kWriteOut);
    WriteHostFile("out.pak", "precious");
    failing->FailAnyCall(n);
    const Ended ended = Rebuild();
    if (!failing->Failed()) {
      EXPECT_EQ(ended.exitCode, -1);
      EXPECT_EQ(ReadHostFile("out.pak"), BuildPack(entries));
      break;
    }
    // The file replaced is held until the rename and closed after it: a
    // failed close there ends a finished rebuild. So does a failed look at
    // a name that might hold a killed run's work file: it stays as it is.
    const bool finished = ended.exitCode == -1 && (failing->FailedCall() == jox_test::Call::Close ||
                                                   failing->FailedCall() == jox_test::Call::Stat);
    EXPECT_EQ(ReadHostFile("out.pak"), finished ? BuildPack(entries) : "precious") << n;
    EXPECT_EQ(Tree(), (std::set<std::string>{"out.pak", "test.pak"})) << n;
    for (const std::string& name : Tree()) std::filesystem::remove(Path(name));
    // A failed free-space query reads as no room; everything else is a run-time error.
    if (ended.exitCode != -1) {
      EXPECT_EQ(ended.report.rfind("Runtime error ", 0), 0u) << n;
    }
  }
  EXPECT_GT(n, 15u);
}

TEST_F(RebuildPackTest, EntryRunningPastTheEndFailsWithoutTouchingTarget) {
  // The record claims bytes 12 to 511 of a file that has 79, so the copy runs out of input after
  // the work file may already have been started. The true size of 576 differs from 79, so no gain
  // question is asked.
  LoadPack(Header("PACK", 15, 64) + "abc" + Record("a", 12, 500), "+10 y \"out.pak\" Enter +10 x");
  WriteHostFile("out.pak", "precious");
  const Ended ended = Rebuild();
  EXPECT_EQ(ended.exitCode, 100);
  EXPECT_EQ(ReadHostFile("out.pak"), "precious");
  EXPECT_EQ(Tree(), (std::set<std::string>{"out.pak", "test.pak"}));
}

namespace {

// Presses Ctrl-Break as the n-th host write goes out.
class BreakingFileSystem final : public jox_test::ForwardingFileSystem {
 public:
  BreakingFileSystem() : ForwardingFileSystem(host_files::MakePosixFileSystem()) {}
  machine::Keyboard* keys = nullptr;
  size_t writesLeft = 0;

 protected:
  int Before(jox_test::Call call) override {
    if (call == jox_test::Call::Write && keys != nullptr && writesLeft != 0 && --writesLeft == 0)
      keys->PressCtrlBreak();
    return 0;
  }
};

}  // namespace

TEST_F(RebuildPackTest, CtrlBreakPartWayRemovesWorkFile) {
  auto breaking = std::make_shared<BreakingFileSystem>();
  hostFiles_ = breaking;
  LoadPack(BuildPack({{"big", std::string(100000, 'b')}}) + "gap", kWriteOut);
  WriteHostFile("out.pak", "precious");
  // Set after the load, so that counting starts with the rebuild's own writes. The entry of 100000
  // bytes is meant to keep the third write well before the end of the copy.
  breaking->keys = &M().Keys();
  breaking->writesLeft = 3;
  EXPECT_EQ(Rebuild().exitCode, 255);
  EXPECT_EQ(ReadHostFile("out.pak"), "precious");
  EXPECT_EQ(Tree(), (std::set<std::string>{"out.pak", "test.pak"}));
}

// The real program: F7, then F6 on the pack still open, then the copy opened.
TEST_F(RebuildPackTest, ProgramKeepsWorkingOnTheOpenPackAfterARebuild) {
  const std::string pack = Header("PACK", 12, 128) + Record("a.wav", 140, 3) + Record("b.lmp", 143, 2) + "abcde";
  WriteHostFile("test.pak", pack);
  // The size already equals the true size (145), but the directory comes first, so the script goes
  // straight to the confirmation. F6 afterwards reads the state of the pack that is still open.
  const JoxRun run = RunJoxBinary(dir_, "test.pak", "F7 +10 y \"out.pak\" Enter +10 x F6 +10 x Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(ReadHostFile("test.pak"), pack);
  EXPECT_EQ(ReadHostFile("out.pak"), Header("PACK", 17, 128) + "abcde" + Record("a.wav", 12, 3) + Record("b.lmp", 15, 2));
  // Returns the last matching row over the recorded screens, or an empty string when none matches,
  // which then fails the comparison.
  auto rowOf = [](const JoxRun& r, const std::string& text) {
    std::string found;
    for (const Snapshot& s : r.screens)
      for (const std::string& row : s.rows)
        if (row.find(text) != std::string::npos) found = row;
    return found;
  };
  EXPECT_EQ(rowOf(run, "All Done!").rfind("  All Done! Press a key...", 0), 0u) << rowOf(run, "All Done!");
  // Still 12, the position in the open pack; the copy has its directory at 17.
  EXPECT_EQ(rowOf(run, "Directory Position"), "│      Directory Position: 12" + std::string(51, ' '));

  const JoxRun copy = RunJoxBinary(dir_, "out.pak", "F6 +10 x Esc");
  ASSERT_EQ(copy.exitCode, 0) << copy.out;
  EXPECT_EQ(rowOf(copy, "Directory Position"), "│      Directory Position: End of File (17)" + std::string(37, ' '));
  EXPECT_EQ(rowOf(copy, "Rebuild would Free"), "│      Rebuild would Free: 0k" + std::string(51, ' '));
}

// F3 leaves the removed entry's data in the file; F7 then writes a copy
// without it, which opens as a compact pack.
TEST_F(RebuildPackTest, ProgramRebuildsAfterARemove) {
  const std::vector<TestEntry> entries = {{"a.wav", "aaaa"}, {"b.lmp", "bbbbbbbb"}, {"c.bsp", "cc"}};
  WriteHostFile("test.pak", BuildPack(entries));
  // The highlight starts on the third entry.
  const JoxRun run = RunJoxBinary(dir_, "test.pak", "F3 +10 y F7 +10 y \"out.pak\" Enter +10 x Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(ReadHostFile("test.pak").size(), BuildPack(entries).size() - 64);
  EXPECT_EQ(ReadHostFile("out.pak"), BuildPack({entries[0], entries[1]}));
}
