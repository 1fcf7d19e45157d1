// jox-pak as a script uses it: names-only listings, patterns, file lists,
// dry runs, and the exit code of each error, on names that hold spaces,
// tabs and line ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pak_fixture.h"
#include "support/pack_builder.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

// A pack's names are CP437: a tab and a line end in one are the code
// page's characters 09 and 0A on the host.
const std::string kTab = "tab\xe2\x97\x8bhere.txt";
const std::string kNewLine = "new\xe2\x97\x99line.txt";

const std::vector<TestEntry> kEntries = {
    {"maps/a.bsp", "a"},    {"maps/b.bsp", "bb"},   {"sound/x y.wav", "w"},
    {"tab\there.txt", "t"}, {"new\nline.txt", "n"}, {"odd[1].txt", "o"},
};

class Scripting : public ::testing::Test {
 protected:
  void SetUp() override { dir_.Put("t.pak", BuildPack(kEntries)); }
  jox_test::ScratchDirectory dir_;
};

// `script` run by bash in the test's folder, with jox-pak on the PATH;
// what it writes to standard output and its status (pipefail).
jox_test::ShellRun Bash(const std::string& dir, const std::string& script) {
  return jox_test::RunShell("cd " + jox_test::ShellQuote(dir) + " && PATH=" + jox_test::ShellQuote(JOX_BUILD_DIR) +
                            ":$PATH bash -c " + jox_test::ShellQuote("set -o pipefail; " + script) + " 2>.err");
}

TEST_F(Scripting, ListsAndCatsWhatPatternsPick) {
  struct Case {
    const char* args;
    std::string out;
    int code;
    std::string err;
  } cases[] = {
      {"list -1 t.pak", "maps/a.bsp\nmaps/b.bsp\nsound/x y.wav\n" + kTab + "\n" + kNewLine + "\nodd[1].txt\n", 0, ""},
      {"list --null t.pak 'maps/*'", std::string("maps/a.bsp\0maps/b.bsp\0", 22), 0, ""},
      {"list -1 t.pak '*.txt'", kTab + "\n" + kNewLine + "\nodd[1].txt\n", 0, ""},
      // '*' crosses '/'; '?' is one byte; the name equal to a pattern is picked too.
      {"list -1 t.pak '*a*.bsp' 's?und/*'", "maps/a.bsp\nmaps/b.bsp\nsound/x y.wav\n", 0, ""},
      {"list -1 t.pak 'odd[1].txt' 'odd[0-9].txt'", "odd[1].txt\n", 5, "jox-pak: t.pak: no entry matches odd[0-9].txt\n"},
      {"list -1 --no-wildcards t.pak 'maps/*' maps/a.bsp", "maps/a.bsp\n", 5, "jox-pak: t.pak: no entry maps/*\n"},
      {"list -1 t.pak maps", "", 5, "jox-pak: t.pak: no entry maps (maps/ takes the folder)\n"},
      {"list -1 t.pak 'm*/'", "maps/a.bsp\nmaps/b.bsp\n", 0, ""},
      // In directory order, whatever the order of the arguments.
      {"cat t.pak sound/ 'maps/*.bsp'", "abbw", 0, ""},
      {"cat t.pak nope maps/a.bsp", "a", 5, "jox-pak: t.pak: no entry nope\n"},
      {"extract t.pak -O 'maps/*' 'o*'", "abbo", 0, ""},
      {"extract t.pak -O --strip-components 1", "abbw", 0, ""},
      {"extract t.pak -O --exclude 'maps' --exclude '*.txt'", "w", 0, ""},
      {"cat t.pak", "", 2, "jox-pak: cat: no entries named (jox-pak cat --help says what it takes)\n"},
      {"list -0 --json t.pak", "", 2, "jox-pak: --json and -1/-0 are two forms of the list; give one\n"},
      {"cat t.pak --null a", "", 2, "jox-pak: --null says how the --from list is separated; give --from FILE too\n"},
      {"extract t.pak --flat --strip-components 1", "", 2,
       "jox-pak: --strip-components does not go with --flat (a flat name has no folders)\n"},
      {"extract t.pak --strip-components x", "", 2, "jox-pak: option --strip-components takes a count, not 'x'\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunPak(dir_.Path(), c.args);
    EXPECT_EQ(run.out, c.out) << c.args;
    EXPECT_EQ(run.exitCode, c.code) << c.args;
    EXPECT_EQ(run.err, c.err) << c.args;
  }
}

TEST_F(Scripting, FileListsNameEntriesOneALineOrEndedByZeroBytes) {
  dir_.Put("crlf.txt", "sound/x y.wav\r\n\r\nmaps/b.bsp\r\n");
  dir_.Put("zero.txt", kNewLine + std::string(1, '\0') + kTab + std::string(1, '\0'));
  auto run = RunPak(dir_.Path(), "cat t.pak --from crlf.txt");
  EXPECT_EQ(run.out, "bbw");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  run = RunPak(dir_.Path(), "cat t.pak -T - --null", dir_.Path("zero.txt"));
  EXPECT_EQ(run.out, "tn");
  run = RunPak(dir_.Path(), "remove t.pak --from=zero.txt --null");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 t.pak").out, "maps/a.bsp\nmaps/b.bsp\nsound/x y.wav\nodd[1].txt\n");
  fs::create_directory(dir_.Path("out"));
  run = RunPak(dir_.Path(), "extract t.pak -C out -T crlf.txt");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("out/sound/x y.wav"), "w");
  EXPECT_EQ(dir_.Get("out/maps/b.bsp"), "bb");
  EXPECT_FALSE(fs::exists(dir_.Path("out/maps/a.bsp")));
  // An empty list takes nothing, not everything.
  fs::remove_all(dir_.Path("out"));
  fs::create_directory(dir_.Path("out"));
  run = RunPak(dir_.Path(), "extract t.pak -C out --from - --null");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "jox-pak: t.pak: the --from list names no entry; nothing was extracted\n");
  EXPECT_TRUE(fs::is_empty(dir_.Path("out")));
  run = RunPak(dir_.Path(), "cat - -T -");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.err, "jox-pak: cat: the pack and the --from list cannot both be standard input\n");
}

TEST_F(Scripting, CreateAndAddTakeListsAndExcludesAndAddMakesAMissingPack) {
  fs::create_directories(dir_.Path("src/maps"));
  fs::create_directories(dir_.Path("src/skip"));
  dir_.Put("src/maps/e1.bsp", "e1");
  dir_.Put("src/maps/e1.bak", "old");
  dir_.Put("src/skip/x.cfg", "x");
  dir_.Put("src/a b.cfg", "ab");
  dir_.Put("list", std::string("maps\0a b.cfg\0skip\0", 18));
  auto run = RunPak(dir_.Path(), "create n.pak -C src --from list --null --exclude '*.bak' --exclude skip");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 n.pak").out, "maps/e1.bsp\na b.cfg\n");
  // find names each folder and then each file in it: every file is taken once.
  const auto found = Bash(dir_.Path(), "cd src && find -print0 | jox-pak create ../f.pak --from - --null && cd .. && "
                                       "jox-pak add f.pak -C src maps maps/e1.bsp ./maps/e1.bsp && jox-pak list -1 f.pak");
  EXPECT_EQ(found.exitCode, 0) << dir_.Get(".err");
  EXPECT_EQ(found.out, "a b.cfg\nmaps/e1.bak\nmaps/e1.bsp\nskip/x.cfg\n");
  run = RunPak(dir_.Path(), "add m.pak -C src 'a b.cfg'");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 m.pak").out, "a b.cfg\n");
  run = RunPak(dir_.Path(), "add none.pak --no-create -C src 'a b.cfg'");
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.err, "jox-pak: none.pak: no such pack, and --no-create makes none\n");
  EXPECT_FALSE(fs::exists(dir_.Path("none.pak")));
}

TEST_F(Scripting, DryRunsSayWhatWouldChangeAndChangeNothing) {
  fs::create_directories(dir_.Path("src/maps"));
  dir_.Put("src/maps/a.bsp", "A");
  dir_.Put("src/new.cfg", "c");
  const std::string before = dir_.Get("t.pak");
  struct Case {
    const char* args;
    std::string out;
  } cases[] = {
      {"add -n t.pak -C src .", "replace maps/a.bsp\nadd new.cfg\n"},
      {"remove --dry-run t.pak 'maps/*' '*.txt'",
       "remove maps/a.bsp\nremove maps/b.bsp\nremove tab\xe2\x97\x8bhere.txt\nremove new\xe2\x97\x99line.txt\nremove odd[1].txt\n"},
      {"rename -n t.pak maps/a.bsp maps/c.bsp", "rename maps/a.bsp -> maps/c.bsp\n"},
      {"rebuild -n t.pak", "rebuild t.pak: 6 entries, 403 bytes now, 403 after\n"},
      {"create -n c.pak -C src .", "add maps/a.bsp\nadd new.cfg\n"},
      {"add -n d.pak -C src new.cfg", "add new.cfg\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunPak(dir_.Path(), c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args;
  }
  // A change the format cannot hold fails in the dry run as in the real one.
  fs::create_directories(dir_.Path("huge"));
  dir_.Put("huge/2g.bin", "");
  fs::resize_file(dir_.Path("huge/2g.bin"), uint64_t{1} << 31);  // sparse
  for (const char* args : {"create -n c.pak -C huge .", "add -n t.pak -C huge ."}) {
    const auto run = RunPak(dir_.Path(), args);
    EXPECT_EQ(run.exitCode, 5) << args;
    EXPECT_EQ(run.out, "") << args;
    EXPECT_NE(run.err.find("larger than a pack can hold"), std::string::npos) << args << ": " << run.err;
  }
  EXPECT_EQ(dir_.Get("t.pak"), before);
  EXPECT_FALSE(fs::exists(dir_.Path("c.pak")));
  EXPECT_FALSE(fs::exists(dir_.Path("d.pak")));
}

TEST_F(Scripting, TwoEntriesOfOneRunOnOneFileLandTheFirstAndNameTheLater) {
  dir_.Put("t.pak", BuildPack({{"a/x.txt", "first"}, {"b/x.txt", "second"}, {"a/x.txt", "again"}, {"c.txt", "c"}}));
  fs::create_directories(dir_.Path("flat"));
  auto run = RunPak(dir_.Path(), "extract t.pak --flat -C flat");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(dir_.Get("flat/x.txt"), "first");
  EXPECT_EQ(dir_.Get("flat/c.txt"), "c");
  EXPECT_EQ(run.err,
            "jox-pak: t.pak: entry 2 (b/x.txt) skipped: entry 1 was written to x.txt before it\n"
            "jox-pak: t.pak: entry 3 (a/x.txt) not written: entry 1 has that name, and it is the one read\n");
  fs::create_directories(dir_.Path("tree"));
  // A name given twice is no fault: every reader reads its first entry.
  run = RunPak(dir_.Path(), "extract t.pak -C tree");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(dir_.Get("tree/a/x.txt"), "first");
  EXPECT_EQ(dir_.Get("tree/b/x.txt"), "second");
  EXPECT_EQ(run.err, "jox-pak: t.pak: entry 3 (a/x.txt) not written: entry 1 has that name, and it is the one read\n");
  // Stripped of their folders, a/x.txt and b/x.txt meet; c.txt has no level left.
  fs::create_directories(dir_.Path("strip"));
  run = RunPak(dir_.Path(), "extract t.pak -C strip --strip-components=1");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(dir_.Get("strip/x.txt"), "first");
  EXPECT_FALSE(fs::exists(dir_.Path("strip/c.txt")));
}

TEST_F(Scripting, OldFilesAreReplacedKeptWithAnErrorOrKeptSilently) {
  dir_.Put("t.pak", BuildPack({{"a.txt", "new"}, {"b.txt", "b"}, {"c.txt", "first"}, {"c.txt", "second"}}));
  struct Case {
    const char* option;
    const char* a;
    int code;
    std::string err;
  } cases[] = {
      {"", "new", 0, ""},
      {"--keep-old-files", "old", 1, "jox-pak: t.pak: entry 1 (a.txt) not extracted: a file is there already at a.txt (-k keeps what is there)\n"},
      {"-k", "old", 1, "jox-pak: t.pak: entry 1 (a.txt) not extracted: a file is there already at a.txt (-k keeps what is there)\n"},
      {"--skip-old-files", "old", 0, ""},
  };
  // c.txt was not there before the run: its second entry is a duplicate,
  // whatever the choice, never an old file; it is noted, no fault.
  const std::string duplicate =
      "jox-pak: t.pak: entry 4 (c.txt) not written: entry 3 has that name, and it is the one read\n";
  for (const Case& c : cases) {
    fs::remove_all(dir_.Path("out"));
    fs::create_directory(dir_.Path("out"));
    dir_.Put("out/a.txt", "old");
    const auto run = RunPak(dir_.Path(), std::string("extract t.pak -C out ") + c.option);
    EXPECT_EQ(run.exitCode, c.code) << c.option;
    EXPECT_EQ(run.err, c.err + duplicate) << c.option;
    EXPECT_EQ(dir_.Get("out/a.txt"), c.a) << c.option;
    EXPECT_EQ(dir_.Get("out/b.txt"), "b") << c.option;
    EXPECT_EQ(dir_.Get("out/c.txt"), "first") << c.option;
  }
  const auto run = RunPak(dir_.Path(), "extract t.pak -O -k");
  EXPECT_EQ(run.exitCode, 2);
}


TEST_F(Scripting, StandardInputAndOutputAreThePackAsADash) {
  fs::create_directories(dir_.Path("tmp"));
  fs::create_directories(dir_.Path("out"));
  const std::string tmp = "TMPDIR=" + dir_.Path("tmp") + " ";
  struct Case {
    std::string script;
    std::string out;
  } cases[] = {
      // list, info and check read the stream by and need no room in TMPDIR.
      {"cat t.pak | TMPDIR=/nowhere jox-pak list -1 -",
       "maps/a.bsp\nmaps/b.bsp\nsound/x y.wav\n" + kTab + "\n" + kNewLine + "\nodd[1].txt\n"},
      {"cat t.pak | jox-pak info --json - | grep -o '\"entries\":[0-9]*'", "\"entries\":6\n"},
      {"cat t.pak | TMPDIR=/nowhere jox-pak check -q -", ""},
      {"cat t.pak | " + tmp + "jox-pak cat - 'maps/*'", "abb"},
      {"cat t.pak | " + tmp + "jox-pak extract - -C out 'sound/' && cat 'out/sound/x y.wav'", "w"},
      // What create writes to a pipe is the pack create writes to a file.
      {"jox-pak create - -C out . | jox-pak list -1 -", "sound/x y.wav\n"},
      {"jox-pak create - -C out . > piped.pak && jox-pak create made.pak -C out . && cmp piped.pak made.pak && echo same",
       "same\n"},
      {"jox-pak create ./- -C out . && jox-pak list -1 ./-", "sound/x y.wav\n"},
      // -v names go to standard error when standard output is the pack.
      {"jox-pak -v create - -C out . 2>/dev/null | jox-pak list -1 -", "sound/x y.wav\n"},
      {"jox-pak rebuild - r.pak < t.pak && jox-pak list -1 r.pak '*.bsp'", "maps/a.bsp\nmaps/b.bsp\n"},
  };
  for (const Case& c : cases) {
    const auto run = Bash(dir_.Path(), c.script);
    EXPECT_EQ(run.exitCode, 0) << c.script << ": " << dir_.Get(".err");
    EXPECT_EQ(run.out, c.out) << c.script;
  }
  // The copy of standard input never outlives the verb.
  EXPECT_TRUE(fs::is_empty(dir_.Path("tmp")));
}

TEST_F(Scripting, ADashFailsInWordsWhereItCannotServe) {
  fs::create_directories(dir_.Path("tmp"));
  dir_.Put("big", std::string(4096, 'x'));
  struct Case {
    std::string script;
    int code;
    std::string err;
  } cases[] = {
      {"jox-pak add - big < t.pak", 2,
       "jox-pak: add: a pack on standard input cannot be changed; name a file (./- for a file named -)\n"},
      {"jox-pak rebuild - < t.pak", 2, "jox-pak: rebuild: a pack on standard input is rebuilt into a file: give NEW\n"},
      {"TMPDIR=/nowhere jox-pak cat - maps/a.bsp < t.pak", 4,
       "jox-pak: standard input: cannot keep the pack read from it in /nowhere: No such file or directory\n"},
      {"echo junk | jox-pak list -", 3,
       "jox-pak: standard input: not a pack: 5 bytes, shorter than a pack's 12-byte header\n"},
      // A full disk, as a file-size limit makes it.
      {"trap '' XFSZ; ulimit -f 2; cat t.pak big | TMPDIR=tmp jox-pak cat - maps/a.bsp", 4,
       "jox-pak: standard input: no room to keep the pack read from it in tmp ($TMPDIR) after 2048 bytes: File too "
       "large\n"},
      // A file whose size is not what it said: /proc files tell 0.
      {"jox-pak create - -C /proc version > /dev/null", 4,
       "jox-pak: /proc/version: it grew while it was read (0 bytes when it was measured); the pack written is "
       "incomplete\n"},
  };
  for (const Case& c : cases) {
    const auto run = Bash(dir_.Path(), c.script);
    EXPECT_EQ(run.exitCode, c.code) << c.script;
    EXPECT_EQ(dir_.Get(".err"), c.err) << c.script;
  }
  EXPECT_TRUE(fs::is_empty(dir_.Path("tmp")));
}

// A sysfs file tells 4096 bytes and holds fewer: a file that shrank
// between its measure and its read fails as a read (exit 4), by its name,
// and changes nothing.
TEST_F(Scripting, AFileThatShrankWhileReadFailsAsARead) {
  const std::string online = "/sys/devices/system/cpu/online";
  if (!fs::exists(online)) GTEST_SKIP() << "no " << online << " here";
  const size_t held = jox_test::ReadFileBytes(online).size();
  fs::create_directories(dir_.Path("in"));
  fs::create_symlink(online, dir_.Path("in/online"));
  const std::string said =
      "in/online: it shrank to " + std::to_string(held) + " bytes while it was read (4096 bytes when it was measured)";
  const std::string pack = dir_.Get("t.pak");
  struct Case {
    std::string script;
    std::string err;
  } cases[] = {
      {"jox-pak create n.pak in/online", "jox-pak: " + said + "\n"},
      {"jox-pak create n.pak in", "jox-pak: " + said + "\n"},
      {"jox-pak add t.pak in/online", "jox-pak: " + said + "\n"},
      {"jox-pak create - in/online > /dev/null", "jox-pak: " + said + "; the pack written is incomplete\n"},
  };
  for (const Case& c : cases) {
    const auto run = Bash(dir_.Path(), c.script);
    EXPECT_EQ(run.exitCode, 4) << c.script;
    EXPECT_EQ(dir_.Get(".err"), c.err) << c.script;
  }
  EXPECT_FALSE(fs::exists(dir_.Path("n.pak")));
  EXPECT_EQ(dir_.Get("t.pak"), pack);
}

// A name from anywhere (the command line, a list, the disk, the pack) holding
// control bytes reaches the terminal escaped, in every message.
TEST_F(Scripting, EveryMessageEscapesControlBytes) {
  fs::create_directories(dir_.Path("src/d"));
  dir_.Put("src/d/ok.txt", "ok");
  ASSERT_EQ(::mkfifo(dir_.Path("src/d/fi\x1b[7mfo").c_str(), 0600), 0);
  dir_.Put("crlf.txt", "gone\x07.txt\r\n");
  dir_.Put("esc.pak", BuildPack({{"a\x1b" "b/c.txt", "c"}}));
  fs::create_directories(dir_.Path("out"));
  dir_.Put("out/a\x1b" "b", "a file where a folder would go");
  struct Case {
    std::string args;
    std::string err;
  } cases[] = {
      {"list \"$(printf 'no\\033[2J.pak')\"", "jox-pak: no\\x1b[2J.pak: cannot open: No such file or directory\n"},
      {"create n.pak --from crlf.txt", "jox-pak: gone\\x07.txt: cannot read it: No such file or directory\n"},
      {"\"$(printf '\\23331m')\"", "jox-pak: unknown verb '\\x9b31m' (jox-pak --help lists them)\n"},
      {"list t.pak \"$(printf -- '--\\033')\"", "jox-pak: unknown option --\\x1b for list\n"},
      {"create n.pak -C src d", "jox-pak: src/d/fi\\x1b[7mfo: skipped: neither a file nor a folder\n"},
      {"rebuild esc.pak \"$(printf 'no\\033[2J')/n.pak\"",
       "jox-pak: no\\x1b[2J/n.pak: cannot create a new file in no\\x1b[2J: No such file or directory\n"},
      // As CP437 the name's ESC is the character U+2190; byte for byte it is a control byte.
      {"--raw-names extract esc.pak -C out",
       "jox-pak: esc.pak: entry 1 (a\\x1bb/c.txt) not extracted: a file is in the way at a\\x1bb\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunPak(dir_.Path(), c.args);
    EXPECT_EQ(run.err, c.err) << c.args;
  }
}

// Bytes 80h-FFh of a pack's names are CP437: scripts see and give them as
// UTF-8, and a pattern's '?' is one character.
TEST_F(Scripting, NamesWithHighBytesAreListedMatchedAndWrittenAsUtf8) {
  dir_.Put("t.pak", BuildPack({{"caf\x82.txt", "e"}, {"\xe1\xe2 d.wav", "x"}}));
  struct Case {
    const char* args;
    std::string out;
  } cases[] = {
      {"list -1 t.pak", "caf\xc3\xa9.txt\n\xc3\x9f\xce\x93 d.wav\n"},
      {"list -0 t.pak 'caf?.txt'", std::string("caf\xc3\xa9.txt\0", 10)},
      {"list -1 t.pak '??\\ d.*'", "\xc3\x9f\xce\x93 d.wav\n"},
      {"cat t.pak 'caf\xc3\xa9.txt' '\xc3\x9f*'", "ex"},
  };
  for (const Case& c : cases) {
    const auto run = RunPak(dir_.Path(), c.args);
    EXPECT_EQ(run.exitCode, 0) << c.args << ": " << run.err;
    EXPECT_EQ(run.out, c.out) << c.args;
  }
  fs::create_directories(dir_.Path("out"));
  ASSERT_EQ(RunPak(dir_.Path(), "extract t.pak -C out").exitCode, 0);
  EXPECT_EQ(dir_.Get("out/caf\xc3\xa9.txt"), "e");
  EXPECT_EQ(dir_.Get("out/\xc3\x9f\xce\x93 d.wav"), "x");
}

}  // namespace
