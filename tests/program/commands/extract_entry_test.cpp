/*
 * Checks the extraction of one pack entry to a host file. The tests load a pack of hand-made
 * bytes, call ExtractEntry inside Run, and compare the files on disk and the screen with what they
 * should be; the last test drives the real program by keys instead. Run gives -1 when the call
 * returns, otherwise the code the program ended with. Load has to come first, since it supplies
 * the directory, whose entries are numbered from 1, and the keys the prompts read. Row and
 * AttributeAt count from 0, so Row(16) is screen row 17.
 */
#include "commands/extract_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "loaded_pack_fixture.h"
#include "run_jox.h"
#include "support/counting_file_system.h"
#include "platform/files.h"
#include "support/pack_builder.h"
#include "toolkit/console.h"

namespace fs = std::filesystem;

namespace {

// Bytes that differ from their neighbours, so a lost or doubled byte shows.
std::string Pattern(size_t n, int shift = 0) {
  std::string s(n, '\0');
  // i * 7 alone repeats every 256 bytes; i / 251 breaks that. Byte 0 is 0, but byte 256 is (1792 +
  // 1) & 0xFF = 1, so data moved by 256 bytes shows too.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251 + static_cast<size_t>(shift)) & 0xFF);
  return s;
}

std::string Progress(int copied, int size) {
  return "  " + std::to_string(copied) + " bytes of " + std::to_string(size) + " copied.";
}

class ExtractEntryTest : public LoadedPackTest {};

}  // namespace

TEST_F(ExtractEntryTest, BlocksThenBytesWithAProgressLinePerBlock) {
  // An entry of at most 4072 bytes shows no progress line, not even at exactly 4072. Above that
  // there is one line per full block and none for the rest: 8444 bytes give lines at 4072 and
  // 8144, and the last 300 bytes pass silently.
  struct Case {
    int size;
    std::vector<int> shown;  // the progress lines, in order
  } const cases[] = {{0, {}}, {1, {}}, {4072, {}}, {4073, {4072}}, {2 * 4072 + 300, {4072, 8144}}, {3 * 4072, {4072, 8144, 12216}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size));
    const std::string data = Pattern(static_cast<size_t>(c.size), c.size);
    // The two bytes of the first entry move the second one's data off the start of the data area,
    // so reading from a wrong offset would show.
    Load(BuildPack({{"before.bin", "zz"}, {"maps/e1m1.bsp", data}}));
    // The echoed text may already hold output of earlier cases, so only what comes after this mark
    // is compared.
    const size_t echoedBefore = Echoed().size();
    ASSERT_EQ(Run([] { ExtractEntry(2, true, false); }).exitCode, -1);
    EXPECT_EQ(ReadHostFile("e1m1.bsp"), data);
    std::string expected;
    for (int copied : c.shown) expected += Progress(copied, c.size);
    EXPECT_EQ(Echoed().substr(echoedBefore), expected);
    // The last line stays on screen row 20, from column 2, blank to column 79.
    const std::string row20 = c.shown.empty() ? std::string(80, ' ') : " " + Progress(c.shown.back(), c.size);
    EXPECT_EQ(Row(19).substr(0, row20.size()), row20);
    if (!c.shown.empty()) {
      // The colour is checked at both ends of the message area, columns 2 and 79, because it must
      // cover the blanks after the text as well. The current attribute must be back at 0x1F
      // afterwards.
      EXPECT_EQ(AttributeAt(1, 19), 0x0E);
      EXPECT_EQ(AttributeAt(78, 19), 0x0E);
    }
    EXPECT_EQ(TextAttribute(), 0x1F);
  }
}

TEST_F(ExtractEntryTest, NormalModeWritesTheBareNameAndWaitsForAKey) {
  Load(BuildPack({{"progs/items/armour.mdl", "new bytes"}}), "Enter");
  // The old file is longer than the nine new bytes, so writing over it without cutting it short
  // would leave a tail.
  WriteHostFile("armour.mdl", "an older and longer file of that name");
  ASSERT_EQ(Run([] { ExtractEntry(1, false, false); }).exitCode, -1);
  EXPECT_EQ(ReadHostFile("armour.mdl"), "new bytes");
  // No "progs" directory may appear: without paths, the entry's directories are dropped, not
  // created.
  EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak", "armour.mdl"}));
  EXPECT_EQ(Row(16), " " + std::string(" Done!! Press a key!") + std::string(58, ' ') + " ");
  EXPECT_EQ(AttributeAt(2, 16), 0x0E);
  EXPECT_EQ(Row(15).substr(1, 78), std::string(78, ' '));
  EXPECT_EQ(TextAttribute(), 0x1F);
  EXPECT_EQ(CursorAt(), std::make_pair(0, 0));
  // The key was taken: a second wait finds the script used up.
  EXPECT_EQ(Run([] { ExtractEntry(1, false, false); }).exitCode, 255);
}

TEST_F(ExtractEntryTest, WithPathsWritesBelowTheCurrentDirectory) {
  Load(BuildPack({{"sound/misc/chime.wav", "RIFF"}}));
  // The directories are made beforehand, so this test covers only where the file goes.
  fs::create_directories(Path("sound/misc"));
  ASSERT_EQ(Run([] { ExtractEntry(1, true, true); }).exitCode, -1);
  EXPECT_EQ(ReadHostFile("sound/misc/chime.wav"), "RIFF");
}

TEST_F(ExtractEntryTest, ANegativeSizeGivesAnEmptyFile) {
  // The directory sits right after the 12-byte header and holds one 64-byte record, whose size
  // field is -5.
  Load(Header("PACK", 12, 64) + Record("bad.bin", 12, -5));
  ASSERT_EQ(Run([] { ExtractEntry(1, true, false); }).exitCode, -1);
  EXPECT_TRUE(fs::exists(Path("bad.bin")));
  EXPECT_EQ(ReadHostFile("bad.bin"), "");
}

TEST_F(ExtractEntryTest, AnEntryPastTheEndOfThePackIsAShortRead) {
  for (int size : {71, 5000, 9000}) {  // the file holds 70 bytes from the offset
    // The 12-byte header, 6 data bytes and 64-byte record make 82 bytes, so 70 remain from offset
    // 12. Size 71 is one byte too many and is short enough to go without blocks; 5000 and 9000
    // already lack bytes for their first block of 4072.
    Load(Header("PACK", 12 + 6, 64) + "abcdef" + Record("long.bin", 12, size));
    const Ended ended = Run([] { ExtractEntry(1, true, false); });
    EXPECT_EQ(ended.exitCode, 100) << size;
    EXPECT_EQ(ended.report.rfind("Runtime error 100 at ", 0), 0u) << ended.report;
  }
}

TEST_F(ExtractEntryTest, UnsafeNamesAreRefusedWithAMessage) {
  // The check is on what is left after the directories are cut off: "a/D:x" leaves "D:x", and
  // "a/b\" leaves nothing because a backslash separates too. In the last name the slash is
  // character 50, and the message expected is that it is still in the file name.
  struct Case {
    std::string name;
    std::string message;
  } const cases[] = {
      {"C:x", " Not extracted: its name leads outside the current directory."},
      {"a/D:x", " Not extracted: its name leads outside the current directory."},
      {"..", " Not extracted: its name holds no file name."},
      {".", " Not extracted: its name holds no file name."},
      {"a/.", " Not extracted: its name holds no file name."},
      {"dir/", " Not extracted: its name holds no file name."},
      {"a/b\\", " Not extracted: its name holds no file name."},
      {std::string(49, 'a') + "/x", " Not extracted: its file name holds a directory separator."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(BuildPack({{c.name, "hostile"}}), "Enter");
    fs::create_directory(Path("here"));
    // Running one level below the scratch directory makes a file written to the parent show up in
    // Tree beside test.pak.
    ASSERT_EQ(Run([] { platform::ChangeDirectory("here"); }).exitCode, -1);
    ASSERT_EQ(Run([] { ExtractEntry(1, false, false); }).exitCode, -1);
    EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak", "here"}));
    EXPECT_EQ(Row(16).substr(1, c.message.size()), c.message);
    EXPECT_EQ(Row(17).substr(1, 13), " Press a key!");
    EXPECT_EQ(TextAttribute(), 0x1F);
    fs::remove_all(Path("here"));
  }
}

TEST_F(ExtractEntryTest, OnlyTheBareNameReachesTheDisk) {
  // Slash and backslash both separate, also when mixed or doubled, and what follows the last one
  // is the name written. The ".." parts and a leading separator therefore have no effect.
  struct Case {
    std::string name;
    std::string written;
  } const cases[] = {
      {"../up/evil.wav", "evil.wav"},
      {"a\\..\\..\\x", "x"},
      {"/tmp/abs", "abs"},
      {"sub\\inner.txt", "inner.txt"},
      {"a/\\tmp\\x.txt", "x.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(BuildPack({{c.name, "payload"}}), "Enter");
    fs::create_directory(Path("here"));
    ASSERT_EQ(Run([] { platform::ChangeDirectory("here"); }).exitCode, -1);
    ASSERT_EQ(Run([] { ExtractEntry(1, false, false); }).exitCode, -1);
    EXPECT_EQ(Tree(), (std::set<std::string>{"test.pak", "here", "here/" + c.written}));
    EXPECT_EQ(ReadHostFile("here/" + c.written), "payload");
    EXPECT_EQ(Row(16).substr(1, 20), " Done!! Press a key!");
    fs::remove_all(Path("here"));
  }
}

TEST_F(ExtractEntryTest, NothingIsWrittenOntoTheOpenPackOrThroughALink) {
  // The pack is test.pak in the scratch directory; F1 runs in "here".
  struct Case {
    // A link to the pack, hard or symbolic, gets the message about the pack, not the one about
    // links.
    std::string name;
    std::string message;
  } const cases[] = {
      {"dir/test.pak", " Not extracted: that file is the open pack itself."},  // run from the pack's own directory
      {"hard.pak", " Not extracted: that file is the open pack itself."},
      {"soft.pak", " Not extracted: that file is the open pack itself."},
      {"linkfile", " Not extracted: a link, a directory or a read-only file stands in its place."},
      {"dangling", " Not extracted: a link, a directory or a read-only file stands in its place."},
      {"taken", " Not extracted: a link, a directory or a read-only file stands in its place."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(BuildPack({{c.name, "hostile"}}), "Enter");
    const std::string pack = ReadHostFile("test.pak");
    fs::create_directories(Path("here/taken"));
    fs::create_directory(Path("outside"));
    WriteHostFile("outside/victim", "victim");
    // A hard link is the same file under a second name, so comparing names could not tell that
    // this is the pack.
    fs::create_hard_link(Path("test.pak"), Path("here/hard.pak"));
    fs::create_symlink("../test.pak", Path("here/soft.pak"));
    fs::create_symlink("../outside/victim", Path("here/linkfile"));
    // The target does not exist. Opening this link for writing would create outside/new, which the
    // listing of "outside" below would reveal.
    fs::create_symlink("../outside/new", Path("here/dangling"));
    // Only the bare name test.pak is used, so it meets the pack only when the current directory is
    // the pack's own.
    if (c.name != "dir/test.pak") {
      ASSERT_EQ(Run([] { platform::ChangeDirectory("here"); }).exitCode, -1);
    }
    ASSERT_EQ(Run([] { ExtractEntry(1, false, false); }).exitCode, -1);
    EXPECT_EQ(ReadHostFile("test.pak"), pack);
    EXPECT_EQ(Tree("outside"), std::set<std::string>{"victim"});
    EXPECT_EQ(ReadHostFile("outside/victim"), "victim");
    EXPECT_EQ(Row(16).substr(1, c.message.size()), c.message);
    EXPECT_EQ(Row(17).substr(1, 13), " Press a key!");
    fs::remove_all(Path("here"));
    fs::remove_all(Path("outside"));
  }
}

TEST_F(ExtractEntryTest, SmallRequestsReachTheHostAsFewLargeOnes) {
  auto counting = std::make_shared<jox_test::CountingFileSystem>();
  hostFiles_ = counting;
  // The big entry is 49 blocks of 4072 and 472 single bytes, the small one 4072 single bytes.
  // Passed on one by one, that would be 49 + 472 + 4072 = 4593 reads.
  const std::string big = Pattern(200000), small = Pattern(4072, 3);
  Load(BuildPack({{"big.bin", big}, {"small.bin", small}}));
  // Loading the pack makes host calls as well; they must not count against the limits.
  counting->Reset();
  ASSERT_EQ(Run([] {
              ExtractEntry(1, true, false);
              ExtractEntry(2, true, false);
            }).exitCode,
            -1);
  EXPECT_EQ(ReadHostFile("big.bin"), big);
  EXPECT_EQ(ReadHostFile("small.bin"), small);
  // 204072 bytes in at most 25 host transfers each way (fewer as the buffer
  // grows along the stream), and a few more where an entry starts or ends
  // inside a buffer; 4072 + 4072 one-byte requests would otherwise cost 8144
  // host calls on their own.
  EXPECT_LE(counting->Calls(jox_test::Call::Read), 30u);
  EXPECT_LE(counting->Calls(jox_test::Call::Write), 30u);
}

// The real program, F1 and F2 (flat and as a tree), where files of the
// entries' names are hard links to files outside: each is replaced by a new
// file with a new file's mode, and the files outside keep what they held.
TEST_F(ExtractEntryTest, TheProgramReplacesAFileAsANameAndNeverWritesThroughAHardLink) {
  // The program inherits this mask, so a new file gets mode 0644 whatever the caller's mask was.
  // The checks below are EXPECT and not ASSERT, so a failed one does not skip restoring the mask.
  const mode_t mask = ::umask(022);
  WriteHostFile("test.pak", BuildPack({{"a.txt", "pack a"}, {"maps/b.bsp", "pack b"}}));
  struct Case {
    const char* what;
    // Up moves the highlight from the second entry to the first before F1. For F2 the last answer
    // decides: n writes flat, y keeps the paths.
    std::string keys;
    std::vector<std::string> written;
  } const cases[] = {
      {"F1", "x Up F1 +50 x Esc", {"a.txt"}},
      {"F2 flat", "x F2 +10 y +10 Enter +10 n +50 x Esc", {"a.txt", "b.bsp"}},
      {"F2 tree", "x F2 +10 y +10 Enter +10 y +50 x Esc", {"a.txt", "maps/b.bsp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("work"));
    fs::remove_all(Path("outside"));
    fs::create_directories(Path("work/maps"));
    fs::create_directory(Path("outside"));
    for (const std::string& name : c.written) {
      const std::string outside = "outside/" + fs::path(name).filename().string();
      WriteHostFile(outside, "outside " + name);
      // A hard link shares its file's mode, so the name in "work" starts out as 0600. Finding 0644
      // there later shows that the old mode was not carried over.
      fs::permissions(Path(outside), fs::perms::owner_read | fs::perms::owner_write);
      fs::create_hard_link(Path(outside), Path("work/" + name));
    }
    const JoxRun run = RunJoxBinary(Path("work"), "../test.pak", c.keys);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const std::string& name : c.written) {
      const std::string outside = "outside/" + fs::path(name).filename().string();
      EXPECT_EQ(ReadHostFile(outside), "outside " + name);
      EXPECT_EQ(ReadHostFile("work/" + name), "pack " + fs::path(name).stem().string());
      EXPECT_EQ(fs::status(Path("work/" + name)).permissions(),
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
      // A count of 1 means the name no longer shares a file with the one outside.
      EXPECT_EQ(fs::hard_link_count(Path("work/" + name)), 1u);
    }
  }
  ::umask(mask);
}
