// The verbs as a user runs them: on a small tree and the packs made of it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "pak_fixture.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

// Shares one small tree and one pack name among the tests. GoogleTest builds a new fixture object
// for each test, so a test starts from the tree SetUp lays out and has to make its own t.pak,
// either with the create verb or byte by byte with BuildPack, Header and Record.
class Verbs : public ::testing::Test {
 protected:
  // The expected listings and offsets below depend on these names and lengths: 8 bytes each for
  // start.bsp, e1.ent and default.cfg, 12 for Zed.wav, none for empty.dat. Zed.wav has a capital
  // so that byte order differs from a caseless sort. Changing a file here means recomputing those
  // figures.
  void SetUp() override {
    fs::create_directories(dir_.Path("tree/maps/sub"));
    dir_.Put("tree/maps/start.bsp", "bsp data");
    dir_.Put("tree/maps/sub/e1.ent", "entities");
    dir_.Put("tree/default.cfg", "bind x y");
    dir_.Put("tree/Zed.wav", "RIFF....WAVE");
    dir_.Put("tree/empty.dat", "");
  }

  // Reads t.pak from disk at each call, so a test that wants to show a verb left the pack alone
  // has to keep an earlier result and compare it with a later call.
  std::string Pack() const { return jox_test::ReadFileBytes(dir_.Path("t.pak")); }

  // The commands are run with this directory as their base, which is why their operands and the
  // expected messages hold short relative paths.
  jox_test::ScratchDirectory dir_;
};

// Data is laid out from byte 12, right after the header, in the order of the walk: 'Z' (5a) sorts
// before 'd' (64), and start.bsp before sub since 't' is below 'u'. Offsets add up as 12,
// 12+12=24, 24+8=32, then 32 again because empty.dat takes no room, then 40.
TEST_F(Verbs, CreateWalksInByteOrderAndListShowsNumberNameSizeOffsetType) {
  auto run = RunPak(dir_.Path(), "create t.pak -C tree .");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  run = RunPak(dir_.Path(), "list t.pak");
  EXPECT_EQ(run.out,
            "    #  name                   size      offset  type\n"
            "    1  Zed.wav                  12          12  WAV Sound\n"
            "    2  default.cfg               8          24  Config\n"
            "    3  empty.dat                 0          32  Obj Data\n"
            "    4  maps/start.bsp            8          32  Map/Level\n"
            "    5  maps/sub/e1.ent           8          40  Unknown!\n");
  const auto records = LoadRecords(Pack());
  ASSERT_TRUE(records);
  // The header's four bytes at 4 hold the directory's offset: 12 for the header plus 36 bytes of
  // data is 48. Five records of 64 bytes follow and end the file, with no padding between.
  EXPECT_EQ(GetLe32(Pack(), 4), 48);
  EXPECT_EQ(Pack().size(), 48u + 5 * 64);
  // The same tree gives the same pack, byte for byte.
  const std::string first = Pack();
  // Names the top level entries by hand in the order the walk found them, through the short verb
  // c, and overwrites the pack made before. Only maps is left for the tool to walk.
  ASSERT_EQ(RunPak(dir_.Path(), "c t.pak -C tree Zed.wav default.cfg empty.dat maps").exitCode, 0);
  EXPECT_EQ(Pack(), first);
}

// A pack's name bytes are CP437: JSON gives each as its character, the
// exact name that every verb takes back; --raw-names gives the old form.
TEST_F(Verbs, ListJsonGivesTheExactNameEveryVerbTakes) {
  // BuildPack writes the name bytes directly, so the pack can hold names the tool would take
  // differently from a command line: the pair c3 a9, which is one character in UTF-8 but two in
  // CP437, a control byte, and a name that is not valid UTF-8.
  dir_.Put("t.pak", BuildPack({{"caf\xc3\xa9\x01.wav", "abc"}, {"\x82t\xe9\\x.cfg", "cfg"}}));
  auto run = RunPak(dir_.Path(), "list --json t.pak");
  // c3 a9 01 are CP437's "\u251c\u2310\u263a", 82 is "\u00e9", e9 is "\u0398".
  const std::string first = "caf\xe2\x94\x9c\xe2\x8c\x90\xe2\x98\xba.wav";
  const std::string second = "\xc3\xa9t\xce\x98\\x.cfg";
  // name_hex carries the stored bytes, so it stays exact whatever the name looks like as text. In
  // the second entry the single backslash (5c) is doubled in the name by JSON's own escaping,
  // while the hex shows it once.
  EXPECT_EQ(run.out,
            "{\"pack\":\"t.pak\",\"entries\":[\n"
            "{\"number\":1,\"name\":\"" + first + "\",\"name_hex\":\"636166c3a9012e776176\",\"size\":3,"
            "\"offset\":12,\"type\":\"WAV Sound\"},\n"
            "{\"number\":2,\"name\":\"\xc3\xa9t\xce\x98\\\\x.cfg\",\"name_hex\":\"8274e95c782e636667\",\"size\":3,"
            "\"offset\":15,\"type\":\"Config\"}\n]}\n");
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak " + first).out, "abc");
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak '" + second + "'").out, "cfg");
  // With --raw-names the bytes c3 a9 are valid UTF-8 and pass through, while the control byte is
  // shown as the text \x01, whose backslash JSON then doubles. That is a display form: the cat
  // after it is given the byte 01 itself.
  run = RunPak(dir_.Path(), "--raw-names list --json t.pak");
  EXPECT_NE(run.out.find("\"name\":\"caf\xc3\xa9\\\\x01.wav\""), std::string::npos) << run.out;
  EXPECT_EQ(RunPak(dir_.Path(), "--raw-names cat t.pak 'caf\xc3\xa9\x01.wav'").out, "abc");
  // Byte for byte, a name that is no UTF-8 is stored as given.
  ASSERT_EQ(RunPak(dir_.Path(), "--raw-names add t.pak tree/Zed.wav --as '\xe9t\xe9.wav'").exitCode, 0);
  const auto records = LoadRecords(Pack());
  ASSERT_TRUE(records);
  // The name field is padded beyond the name, so only the first 7 bytes are compared: e9, t, e9
  // and the four of ".wav".
  EXPECT_EQ(records->back().name.substr(0, 7), "\xe9t\xe9.wav");
  EXPECT_NE(RunPak(dir_.Path(), "--raw-names list t.pak").out.find("\\xe9t\\xe9.wav"), std::string::npos);
}

// The pack is 12 + 128 + 2010 + 1500 = 3650 bytes. The records cover the 2010 bytes of 'd' (10 +
// 2000), so the true size is 12 + 128 + 2010 = 2150, and the 1500 bytes of 'g' are what a rebuild
// would drop. The k figures are rounded down: 3650 / 1024 gives 3 and 1500 / 1024 gives 1.
TEST_F(Verbs, InfoGivesTheFiguresOfThePackInformationPage) {
  // 20 bytes no record names, and a directory that is not at the end.
  const std::string pack = Header("PACK", 12, 128) + Record("a.wav", 140, 10) + Record("m.bsp", 150, 2000) +
                           std::string(2010, 'd') + std::string(1500, 'g');
  dir_.Put("t.pak", pack);
  auto run = RunPak(dir_.Path(), "info t.pak");
  EXPECT_EQ(run.out,
            "           PackName: t.pak\n"
            "           PackSize: 3650   [ 3k ]\n"
            "          True Size: 2150   [ 2k ]\n"
            " Rebuild would Free: 1k\n"
            "  Number of Entries: 2\n"
            " Directory Position: 12\n"
            "   Number of Sounds: 1\n"
            " Number of Graphics: 0\n"
            "    Number of Demos: 0\n"
            "     Number of Maps: 1\n"
            "Number of 3D Models: 0\n");
  // One byte of data gives 12 + 1 + 64 = 77 bytes with the directory at 13. Since 13 + 64 reaches
  // the end of the file, directory_at_end is true, and nothing is left to free. A .lmp entry
  // counts as a graphic.
  dir_.Put("t.pak", BuildPack({{"a.lmp", "x"}}));
  run = RunPak(dir_.Path(), "info --json t.pak");
  EXPECT_EQ(run.out,
            "{\"pack\":\"t.pak\",\"size\":77,\"true_size\":77,\"rebuild_would_free\":0,\"entries\":1,"
            "\"directory_offset\":13,\"sounds\":0,\"graphics\":1,\"demos\":0,\"maps\":0,\"models\":0,"
            "\"directory_at_end\":true}\n");
}

TEST_F(Verbs, ExtractWritesTheTreeOrTheNamedPartsOrFlat) {
  ASSERT_EQ(RunPak(dir_.Path(), "create t.pak -C tree .").exitCode, 0);
  fs::create_directories(dir_.Path("all"));
  // With -v each extracted name goes to standard output, in the pack's own order.
  auto run = RunPak(dir_.Path(), "-v extract t.pak -C all");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Zed.wav\ndefault.cfg\nempty.dat\nmaps/start.bsp\nmaps/sub/e1.ent\n");
  for (const char* name : {"Zed.wav", "default.cfg", "empty.dat", "maps/start.bsp", "maps/sub/e1.ent"})
    EXPECT_EQ(dir_.Get(std::string("all/") + name), dir_.Get(std::string("tree/") + name)) << name;

  fs::create_directories(dir_.Path("part"));
  // An operand ending in a slash picks every entry below that folder, and a plain one picks the
  // entry of that name. maps/start.bsp lies beside maps/sub/, not in it, so it must not appear.
  run = RunPak(dir_.Path(), "x t.pak -C part maps/sub/ default.cfg");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("part/maps/sub/e1.ent"), "entities");
  EXPECT_EQ(dir_.Get("part/default.cfg"), "bind x y");
  EXPECT_FALSE(fs::exists(dir_.Path("part/maps/start.bsp")));

  fs::create_directories(dir_.Path("flat"));
  // --flat drops the folders from the output path, so entries from maps/ and maps/sub/ land side
  // by side.
  run = RunPak(dir_.Path(), "extract t.pak --flat -C flat maps/");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("flat/start.bsp"), "bsp data");
  EXPECT_EQ(dir_.Get("flat/e1.ent"), "entities");

  run = RunPak(dir_.Path(), "extract t.pak -C flat nothing.wav");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.err, "jox-pak: t.pak: no entry nothing.wav\n");
}

TEST_F(Verbs, CatWritesOneEntryToStandardOutput) {
  // Two entries share one name, and cat gives the first of them. The data begins with a zero byte,
  // so its length is passed explicitly; a plain string literal would end there and the test would
  // lose its check that binary data comes through whole.
  dir_.Put("t.pak", BuildPack({{"a.bin", std::string("\x00\x01zz", 4)}, {"a.bin", "second"}}));
  auto run = RunPak(dir_.Path(), "cat t.pak a.bin");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, std::string("\x00\x01zz", 4));
  run = RunPak(dir_.Path(), "cat t.pak b.bin");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.err, "jox-pak: t.pak: no entry b.bin\n");
}

// The four edits build on one another, so their order matters. A replaced entry and a renamed one
// keep their places in the directory, a new one goes to the end, and removing maps/sub/ takes out
// the entry below it, which leaves default.cfg, maps/e1m1.bsp and cfg/new.cfg in that order.
TEST_F(Verbs, AddReplacesOrAppendsRemoveAndRenameKeepTheOtherEntries) {
  ASSERT_EQ(RunPak(dir_.Path(), "create t.pak -C tree default.cfg maps").exitCode, 0);
  dir_.Put("new.cfg", "bind a b");
  dir_.Put("tree/default.cfg", "changed!");
  auto run = RunPak(dir_.Path(), "add t.pak -C tree default.cfg");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunPak(dir_.Path(), "add t.pak new.cfg --as cfg/new.cfg");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunPak(dir_.Path(), "rename t.pak maps/start.bsp maps/e1m1.bsp");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = RunPak(dir_.Path(), "remove t.pak maps/sub/");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string pack = Pack();
  const auto records = LoadRecords(pack);
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 3u);
  EXPECT_EQ((*records)[0].name.substr(0, 12), std::string("default.cfg\0", 12));
  // The new name is one byte shorter than maps/start.bsp. Comparing two zero bytes past its end
  // shows that the last 'p' of the old name was cleared from the field.
  EXPECT_EQ((*records)[1].name.substr(0, 15), std::string("maps/e1m1.bsp\0\0", 15));
  EXPECT_EQ((*records)[2].name.substr(0, 12), std::string("cfg/new.cfg\0", 12));
  EXPECT_TRUE(DataMatches(pack, *records, {"changed!", "bsp data", "bind a b"}));
  // The directory stays behind every entry's data, so the full-screen
  // program can go on changing the pack.
  for (const PackRecord& record : *records) EXPECT_LT(record.offset, GetLe32(pack, 4));

  // Renaming onto a name that exists is refused instead of replacing that entry or making a
  // duplicate, and removing a name that is not there fails as well. The comparison with the saved
  // bytes at the end covers both failures.
  run = RunPak(dir_.Path(), "rename t.pak default.cfg cfg/new.cfg");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(run.err, "jox-pak: t.pak: an entry cfg/new.cfg exists; nothing was changed\n");
  run = RunPak(dir_.Path(), "remove t.pak gone.wav");
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_EQ(Pack(), pack);
}

// The source is 250 bytes: header, directory up to 140, 60 unused bytes, the data at 200 and 40
// more unused. Both records point at the same 10 bytes, and a rebuild writes them once for each
// entry, at 12 and 22, so the directory lands at 32. Given a second name the verb leaves its
// source as it was.
TEST_F(Verbs, RebuildWritesTheCompactLayout) {
  // Unreferenced bytes, a directory in front of the data, shared data.
  const std::string pack = Header("PACK", 12, 128) + Record("a.wav", 200, 10) + Record("b.wav", 200, 10) +
                           std::string(60, 'u') + "0123456789" + std::string(40, 'u');
  dir_.Put("t.pak", pack);
  auto run = RunPak(dir_.Path(), "rebuild t.pak copy.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path("copy.pak")),
            Header("PACK", 32, 128) + "0123456789" + "0123456789" + Record("a.wav", 12, 10) + Record("b.wav", 22, 10));
  // The pack rebuilt in place keeps its permissions, and rebuilt by root
  // its owner and group too.
  const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir_.Path("t.pak"), mode);
  // Only root may give a file to another owner, so that part is set up and checked only when the
  // test runs as root. The permissions are checked for any user.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(dir_.Path("t.pak").c_str(), 65534, 65534), 0);
  }
  run = RunPak(dir_.Path(), "rebuild t.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Pack(), jox_test::ReadFileBytes(dir_.Path("copy.pak")));
  EXPECT_EQ(fs::status(dir_.Path("t.pak")).permissions(), mode);
  struct stat rebuilt {};
  ASSERT_EQ(::stat(dir_.Path("t.pak").c_str(), &rebuilt), 0);
  if (root) {
    EXPECT_EQ(std::make_pair(rebuilt.st_uid, rebuilt.st_gid), std::make_pair(uid_t{65534}, gid_t{65534}));
  }
  // A last empty entry keeps the directory behind every offset.
  dir_.Put("t.pak", BuildPack({{"a.wav", "x"}, {"e.dat", ""}}));
  // The data ends at 13, where the directory begins, so an empty entry placed after it would have
  // an offset equal to the directory's. It gets offset 0 instead. An empty entry with data after
  // it keeps its running offset, as e.dat does in the next test.
  ASSERT_EQ(RunPak(dir_.Path(), "rebuild t.pak").exitCode, 0);
  EXPECT_EQ(Pack(), Header("PACK", 13, 128) + "x" + Record("a.wav", 12, 1) + Record("e.dat", 0, 0));
}

TEST_F(Verbs, RebuildCopiesRunsOfEntriesAndKeepsEveryEntrysBytes) {
  // Back to back (an empty entry among them), then unreferenced bytes, then
  // one more; last, data the first entry shares and data out of order: a
  // run stops wherever the next entry's data does not follow on.
  const std::string data = "AAAA" "BB" "CCC" "uu" "DD";
  // Source data fills 12 to 25. a, b, e and c follow on from one another up to 21; d starts at 23,
  // past the two unused bytes; f goes back to 12, and g follows it at 16, spanning the bytes of b
  // and c. The result holds 4 + 2 + 0 + 3 + 2 + 4 + 5 = 20 bytes of data, so its directory is at
  // 32, and d moves from 23 to 21.
  const std::string pack = Header("PACK", 12 + 13, 7 * 64) + data + Record("a.wav", 12, 4) + Record("b.wav", 16, 2) +
                           Record("e.dat", 18, 0) + Record("c.wav", 18, 3) + Record("d.wav", 23, 2) +
                           Record("f.wav", 12, 4) + Record("g.wav", 16, 5);
  dir_.Put("t.pak", pack);
  const auto run = RunPak(dir_.Path(), "rebuild t.pak copy.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path("copy.pak")),
            Header("PACK", 12 + 20, 7 * 64) + "AAAA" "BB" "CCC" "DD" "AAAA" "BBCCC" + Record("a.wav", 12, 4) +
                Record("b.wav", 16, 2) + Record("e.dat", 18, 0) + Record("c.wav", 18, 3) + Record("d.wav", 21, 2) +
                Record("f.wav", 23, 4) + Record("g.wav", 27, 5));
}

// One failing command line, with the exit code and the whole standard error text it must give.
struct Refusal {
  std::string args;
  int exitCode;
  std::string message;
};

TEST_F(Verbs, BadInputGetsAMessageNamingTheFileAndAnExitCode) {
  ASSERT_EQ(RunPak(dir_.Path(), "create t.pak -C tree .").exitCode, 0);
  dir_.Put("short.pak", "PACK");
  // Opening a FIFO for reading normally waits for a writer. The tool has to turn it down as not a
  // regular file, or this test would hang.
  ASSERT_EQ(::mkfifo(dir_.Path("fifo").c_str(), 0600), 0);
  // Exactly 12 bytes, as long as a header, so this file gets past the length check and fails on
  // its first bytes. short.pak, with 4 bytes, fails on length.
  dir_.Put("text.pak", "hello, world");
  dir_.Put(std::string(57, 'n'), "x");
  const std::string pack = Pack();
  // The codes sort the failures: 2 for a command line that makes no sense, 3 for a file that is
  // not a pack, 4 for a file that cannot be opened or read, 5 for a name or path that is refused.
  // In messages, bytes that are not UTF-8 appear as \x and two hex digits, and a backslash is
  // doubled. The tree operand with --as counts as 5 files because the folder is walked first.
  const Refusal cases[] = {
      {"list", 2, "jox-pak: list: too few operands (jox-pak list --help says what it takes)\n"},
      {"frob t.pak", 2, "jox-pak: unknown verb 'frob' (jox-pak --help lists them)\n"},
      {"list missing.pak", 4, "jox-pak: missing.pak: cannot open: No such file or directory\n"},
      {"list tree", 4, "jox-pak: tree: cannot open: Is a directory\n"},
      {"list fifo", 4, "jox-pak: fifo: cannot open: not a regular file\n"},
      {"list text.pak", 3, "jox-pak: text.pak: not a pack: it does not begin with \"PACK\"\n"},
      {"info short.pak", 3, "jox-pak: short.pak: not a pack: 4 bytes, shorter than a pack's 12-byte header\n"},
      {"add t.pak " + std::string(57, 'n'), 5,
       "jox-pak: name " + std::string(57, 'n') +
           " refused: 57 bytes; a new name holds at most 55, since a game engine reads names up to a terminating "
           "zero byte, which a name of 56 leaves no room for\n"},
      {"add t.pak tree/Zed.wav --as '\xe2\x82\xac.wav'", 5,
       "jox-pak: name \xe2\x82\xac.wav refused: it holds a character that a pack's code page (CP437) lacks "
       "(--raw-names takes names byte for byte)\n"},
      {"add t.pak tree/Zed.wav --as '\xe9t\xe9.wav'", 5,
       "jox-pak: name \\xe9t\\xe9.wav refused: it is not UTF-8 text (--raw-names takes names byte for byte)\n"},
      {"rename t.pak '\xc0\xaf' x", 5,
       "jox-pak: name \\xc0\\xaf refused: it is not UTF-8 text (--raw-names takes names byte for byte)\n"},
      {"add t.pak tree/Zed.wav --as ../up.wav", 5, "jox-pak: name ../up.wav refused: extraction would refuse it\n"},
      {"add t.pak tree/Zed.wav --as 'a\\b.wav'", 5,
       "jox-pak: name a\\\\b.wav refused: extraction reads '\\' as a separator\n"},
      {"add t.pak -C tree ../short.pak", 5, "jox-pak: ../short.pak: a \"..\" level leads out of the base directory\n"},
      {"add t.pak /etc/hostname", 5,
       "jox-pak: /etc/hostname: an absolute path gives no name below the base directory (use -C)\n"},
      {"add t.pak nothing.txt", 4, "jox-pak: nothing.txt: cannot read it: No such file or directory\n"},
      {"add t.pak tree --as x", 2, "jox-pak: add: --as names one file, and 5 were given\n"},
      {"create t.pak", 2, "jox-pak: create: no files named (jox-pak create --help)\n"},
  };
  // The pack is compared after each case, so a command that fails but still touches t.pak is
  // caught at the case that did it.
  for (const Refusal& c : cases) {
    const auto run = RunPak(dir_.Path(), c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
    EXPECT_EQ(run.err, c.message) << c.args;
    EXPECT_EQ(Pack(), pack) << c.args;
  }
}

TEST_F(Verbs, HelpForTheToolAndEachVerbVersionAndQuiet) {
  auto run = RunPak(dir_.Path(), "--help");
  EXPECT_EQ(run.exitCode, 0);
  // The verbs come from the tool's own list, so a verb added there without a line in the general
  // help or a usage text of its own fails here.
  for (const std::string& verb : jox_pak::VerbNames()) {
    EXPECT_NE(run.out.find("  " + verb + " "), std::string::npos) << verb;
    const auto verbHelp = RunPak(dir_.Path(), verb + " --help");
    EXPECT_EQ(verbHelp.exitCode, 0);
    EXPECT_EQ(verbHelp.out.rfind("Usage: jox-pak " + verb + " ", 0), 0u) << verbHelp.out;
  }
  run = RunPak(dir_.Path(), "--version");
  // Only the start of the line is checked, so a new version number does not break the test.
  EXPECT_EQ(run.out.rfind("jox-pak ", 0), 0u);
  // Past 950 entries the tool says the full-screen program will not open
  // the pack; -q keeps it quiet.
  fs::create_directories(dir_.Path("many"));
  // 951 empty files are one more than the limit. It is a warning only: the pack is made and the
  // exit code stays 0.
  for (int i = 0; i < 951; ++i) dir_.Put("many/f" + std::to_string(i), "");
  run = RunPak(dir_.Path(), "create m.pak -C many .");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "jox-pak: m.pak: 951 entries; the full-screen program jox opens packs of at most 950\n");
  run = RunPak(dir_.Path(), "-q create m.pak -C many .");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
}

// A name of 56 bytes leaves no terminating zero, which a game engine needs:
// no verb makes one, while one that a pack holds is read, warned of and
// renamed or removed as any other.
TEST_F(Verbs, ANameOf56BytesIsNeverMadeButStillReadAndRenamedAway) {
  // 5 + 47 + 4 = 56 bytes, the full width of a record's name field. The assertion after it guards
  // the sum, since every expectation below depends on that exact length.
  const std::string name = "maps/" + std::string(47, 'n') + ".bsp";
  ASSERT_EQ(name.size(), 56u);
  const std::string refused = "jox-pak: name " + name +
                              " refused: 56 bytes; a new name holds at most 55, since a game engine reads names up "
                              "to a terminating zero byte, which a name of 56 leaves no room for\n";
  fs::create_directories(dir_.Path("long/maps"));
  dir_.Put("long/" + name, "x");
  const auto created = RunPak(dir_.Path(), "create n.pak -C long maps");
  EXPECT_EQ(created.exitCode, 5);
  EXPECT_EQ(created.err, refused);
  // The refused create must not leave a partial or empty pack behind.
  EXPECT_FALSE(fs::exists(dir_.Path("n.pak")));
  // BuildPack puts the long name in the pack directly, since the verbs refuse to.
  dir_.Put("t.pak", BuildPack({{"default.cfg", "cfg"}, {name, "bsp data"}}));
  const std::string pack = Pack();
  // Three ways a new name can arise: from a file found in a folder, from --as and from a rename.
  // The first item is spelled as std::string so that all three have one type, which the braced
  // list needs.
  for (const std::string& args : {std::string("add t.pak -C long maps"), "add t.pak tree/Zed.wav --as " + name,
                                  "rename t.pak default.cfg " + name}) {
    const auto run = RunPak(dir_.Path(), args);
    EXPECT_EQ(run.exitCode, 5) << args;
    EXPECT_EQ(run.err, refused) << args;
    EXPECT_EQ(Pack(), pack) << args;
  }
  auto run = RunPak(dir_.Path(), "check t.pak");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("): warning: its name fills all 56 bytes with no terminating zero"), std::string::npos)
      << run.out;
  EXPECT_NE(RunPak(dir_.Path(), "list t.pak").out.find(name), std::string::npos);
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak " + name).out, "bsp data");
  fs::create_directories(dir_.Path("out"));
  ASSERT_EQ(RunPak(dir_.Path(), "extract t.pak -C out " + name).exitCode, 0);
  EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path("out/" + name)), "bsp data");
  ASSERT_EQ(RunPak(dir_.Path(), "rename t.pak " + name + " maps/short.bsp").exitCode, 0);
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak maps/short.bsp").out, "bsp data");
  // Cutting the name to 55 bytes gives the longest one a rename accepts, which pins the limit from
  // the other side.
  ASSERT_EQ(RunPak(dir_.Path(), "rename t.pak maps/short.bsp " + name.substr(0, 55)).exitCode, 0);
  // Puts back the pack with the long name, which the renames above have changed, so that remove
  // has it to work on.
  dir_.Put("t.pak", pack);
  ASSERT_EQ(RunPak(dir_.Path(), "remove t.pak " + name).exitCode, 0);
  EXPECT_EQ(RunPak(dir_.Path(), "list --json t.pak").out.find(name), std::string::npos);
}

TEST_F(Verbs, ThePackItselfIsNeverTakenIntoItself) {
  // The pack lies inside the tree it is made from. From the second run on the walk meets it there,
  // and it is skipped with a message but without failing the command.
  ASSERT_EQ(RunPak(dir_.Path(), "create tree/t.pak -C tree .").exitCode, 0);
  auto run = RunPak(dir_.Path(), "create tree/t.pak -C tree .");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "jox-pak: tree/t.pak: skipped: it is the pack itself\n");
  run = RunPak(dir_.Path(), "add tree/t.pak -C tree .");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "jox-pak: tree/t.pak: skipped: it is the pack itself\n");
  const auto records = LoadRecords(jox_test::ReadFileBytes(dir_.Path("tree/t.pak")));
  ASSERT_TRUE(records);
  // The five files of the tree and no sixth entry for t.pak. The add replaced the entries of the
  // same names instead of adding them again.
  EXPECT_EQ(records->size(), 5u);
}

TEST_F(Verbs, CreateTakesTheListOfNamesFromAFileOrStandardInput) {
  // The blank line is skipped, so two entries result. The list's order is kept: maps/start.bsp
  // comes first, although a walk in byte order would put default.cfg before it.
  dir_.Put("list.txt", "maps/start.bsp\n\ndefault.cfg\n");
  auto run = RunPak(dir_.Path(), "create t.pak -C tree --from list.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Here the same list arrives on standard input, and the pack must come out identical to the one
  // made from the file.
  run = RunPak(dir_.Path(), "create s.pak -C tree --from -", dir_.Path("list.txt"));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(jox_test::ReadFileBytes(dir_.Path("s.pak")), Pack());
  const auto records = LoadRecords(Pack());
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0].name.substr(0, 15), std::string("maps/start.bsp\0", 15));
}

}  // namespace
