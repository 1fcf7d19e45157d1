// Both programs give one answer for a pack: the same name for the same
// bytes, and the same file after removing an entry.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/shown_name.h"
#include "pak_fixture.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

class OneAnswer : public ::testing::Test {
 protected:
  jox_test::ScratchDirectory dir_;
};

// "café" and "£": CP437 82 and 9C in the pack, UTF-8 on the host, whichever
// program wrote the pack and whichever extracts it.
TEST_F(OneAnswer, ANonAsciiNameIsTheSameInBothPrograms) {
  const std::string cafe = "caf\xc3\xa9";
  fs::create_directories(dir_.Path("in"));
  dir_.Put("in/" + cafe + ".cfg", "made by jox-pak");
  dir_.Put("in/\xc2\xa3.wav", "a sound");
  ASSERT_EQ(RunPak(dir_.Path(), "create t.pak -C in .").exitCode, 0);
  const auto records = LoadRecords(dir_.Get("t.pak"));
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  EXPECT_EQ((*records)[0].name.substr(0, 8), "caf\x82.cfg");
  EXPECT_EQ((*records)[1].name.substr(0, 5), "\x9c.wav");
  // The full-screen program writes them under the same host names.
  fs::create_directories(dir_.Path("out"));
  JoxRun jox = RunJoxBinary(dir_.Path(), "t.pak", "F2 y 'out' Enter y Enter Esc");
  ASSERT_EQ(jox.exitCode, 0) << jox.out;
  EXPECT_EQ(dir_.Get("out/" + cafe + ".cfg"), "made by jox-pak");
  EXPECT_EQ(dir_.Get("out/\xc2\xa3.wav"), "a sound");
  // A name it stores comes back from jox-pak as typed.
  dir_.Put("d\xc3\xa9j\xc3\xa0.txt", "made by jox");
  jox = RunJoxBinary(dir_.Path(), "t.pak", "F4 \"d\xc3\xa9j\xc3\xa0.txt\" Enter \"\xc3\xa9t\xc3\xa9/d\xc3\xa9j\xc3\xa0.txt\" Enter Esc");
  ASSERT_EQ(jox.exitCode, 0) << jox.out;
  const std::string inserted = "\xc3\xa9t\xc3\xa9/d\xc3\xa9j\xc3\xa0.txt";
  auto run = RunPak(dir_.Path(), "list --json t.pak");
  EXPECT_NE(run.out.find("\"name\":\"" + inserted + "\""), std::string::npos) << run.out;
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak " + ShellQuote(inserted)).out, "made by jox");
  fs::create_directories(dir_.Path("again"));
  run = RunPak(dir_.Path(), "extract t.pak -C again");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("again/" + inserted), "made by jox");
  EXPECT_EQ(dir_.Get("again/" + cafe + ".cfg"), "made by jox-pak");
  // Extracted and packed again, every byte of every name is as it was.
  ASSERT_EQ(RunPak(dir_.Path(), "create u.pak -C again " + ShellQuote(cafe + ".cfg") + " \xc2\xa3.wav \xc3\xa9t\xc3\xa9").exitCode, 0);
  const auto again = LoadRecords(dir_.Get("u.pak"));
  const auto now = LoadRecords(dir_.Get("t.pak"));
  ASSERT_TRUE(again && now);
  EXPECT_EQ(again->size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ((*again)[i].name, (*now)[i].name) << i;
}

// A file whose name has no CP437 form, or is no UTF-8, gives no entry
// name: create refuses it, naming it escaped, and writes nothing.
TEST_F(OneAnswer, AHostNameWithNoPackFormIsRefusedNamingIt) {
  for (const std::string& name : {std::string("\xe2\x82\xac.txt"), std::string("\xe9t\xe9.txt")}) {
    jox_test::ScratchDirectory dir;
    fs::create_directories(dir.Path("in"));
    dir.Put("in/ok.txt", "ok");
    dir.Put("in/" + name, "x");
    const auto run = RunPak(dir.Path(), "create t.pak -C in .");
    EXPECT_EQ(run.exitCode, 5);
    EXPECT_EQ(run.err.rfind("jox-pak: name " + core::ShownName(name) + " refused: ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(dir.Path("t.pak")));
  }
}

// jox-pak's remove leaves the pack as the full-screen program's does: the
// directory rewritten where it lay, the file 64 bytes shorter.
TEST_F(OneAnswer, RemoveLeavesTheFileAsTheFullScreenProgramDoes) {
  std::vector<TestEntry> entries;
  for (int i = 0; i < 7; ++i) entries.push_back({"maps/e1m" + std::to_string(i) + ".bsp", std::string(static_cast<size_t>(700 + i), static_cast<char>('a' + i))});
  const std::string pack = BuildPack(entries);
  dir_.Put("jox.pak", pack);
  dir_.Put("pak.pak", pack);
  // The browser starts on the fifth row.
  const JoxRun jox = RunJoxBinary(dir_.Path(), "jox.pak", "Up Up F3 +50 y +50 Esc");
  ASSERT_EQ(jox.exitCode, 0) << jox.out;
  bool asked = false;
  for (const Snapshot& screen : jox.screens)
    for (const std::string& row : screen.rows) asked = asked || row.find("remove file maps/e1m2.bsp") != std::string::npos;
  ASSERT_TRUE(asked);
  const auto run = RunPak(dir_.Path(), "remove pak.pak maps/e1m2.bsp");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("jox.pak").size(), pack.size() - 64);
  EXPECT_EQ(dir_.Get("pak.pak"), dir_.Get("jox.pak"));
}

// A remove of the records alone never grows the file, even where data
// lies behind the directory; where the directory lay over an entry's data
// a new one goes behind and nothing is lost.
TEST_F(OneAnswer, RemoveNeverGrowsAPackWithDataBehindItsDirectory) {
  const std::string data = std::string(100, 'a');
  const std::string behind = "behind the directory";
  // Header, a.txt, the directory (3 records), then b.txt's data.
  const std::string pack = Header("PACK", 112, 192) + data + Record("a.txt", 12, 100) + Record("c.txt", 12, 10) +
                           Record("b.txt", 304, static_cast<int64_t>(behind.size())) + behind;
  dir_.Put("t.pak", pack);
  auto run = RunPak(dir_.Path(), "remove t.pak c.txt");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("t.pak").size(), pack.size());
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak b.txt").out, behind);
  EXPECT_EQ(RunPak(dir_.Path(), "cat t.pak a.txt").out, data);
  EXPECT_EQ(RunPak(dir_.Path(), "list --json t.pak").out.find("c.txt"), std::string::npos);
}

// A pack whose owner may not write it is read only to both programs, to
// root as well, for changes in place and for verbs that replace it.
TEST_F(OneAnswer, APackItsOwnerMayNotWriteIsReadOnlyToBothPrograms) {
  const std::string pack = BuildPack({{"a.txt", "a"}, {"b.txt", "bb"}, {"c.txt", "ccc"}});
  dir_.Put("t.pak", pack);
  dir_.Put("new.txt", "new");
  fs::permissions(dir_.Path("t.pak"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string refusal =
      "jox-pak: t.pak: read only: its mode grants its owner no write permission (chmod u+w lifts it); nothing was "
      "changed\n";
  for (const char* args : {"remove t.pak a.txt", "add t.pak new.txt", "rename t.pak a.txt z.txt", "rebuild t.pak",
                           "create t.pak new.txt"}) {
    const auto run = RunPak(dir_.Path(), args);
    EXPECT_EQ(run.exitCode, 4) << args;
    EXPECT_EQ(run.err, refusal) << args;
    EXPECT_EQ(dir_.Get("t.pak"), pack) << args;
  }
  EXPECT_EQ(RunPak(dir_.Path(), "rebuild t.pak copy.pak").exitCode, 0);
  const JoxRun jox = RunJoxBinary(dir_.Path(), "t.pak", "F3 +50 y +50 Esc");
  bool said = false;
  for (const Snapshot& screen : jox.screens)
    for (const std::string& row : screen.rows) said = said || row.find("The pack is read only") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_EQ(dir_.Get("t.pak"), pack);
  fs::permissions(dir_.Path("t.pak"), fs::perms::owner_write, fs::perm_options::add);
  ASSERT_EQ(RunPak(dir_.Path(), "remove t.pak a.txt").exitCode, 0);
  EXPECT_EQ(dir_.Get("t.pak").size(), pack.size() - 64);
}

// On a read-only mount both programs say so and change nothing. Needs a
// mount namespace of its own (root, or a user namespace).
TEST_F(OneAnswer, APackOnAReadOnlyMountIsReadOnlyToBothPrograms) {
  const std::string pack = BuildPack({{"a.txt", "a"}, {"b.txt", "bb"}});
  dir_.Put("pack.bin", pack);
  dir_.Put("x.txt", "x");
  fs::create_directories(dir_.Path("ro"));
  const std::string ro = dir_.Path("ro");
  const std::string script =
      "mount -t tmpfs tmpfs " + ShellQuote(ro) + " || exit 99; cp " + ShellQuote(dir_.Path("pack.bin")) + " " +
      ShellQuote(ro + "/t.pak") + " && cp " + ShellQuote(dir_.Path("x.txt")) + " " + ShellQuote(ro) +
      " && mount -o remount,ro " + ShellQuote(ro) + " && cd " + ShellQuote(ro) + " && for v in 'remove t.pak a.txt' "
      "'rename t.pak a.txt c.txt' 'rebuild t.pak' 'create t.pak x.txt'; do " + jox_test::kJoxPak +
      " $v; echo \"exit $?\"; done 2>&1; JOX_HOST=headless JOX_KEYS='F3 +50 y +50 Esc' JOX_SCREEN=" +
      ShellQuote(dir_.Path("screen.txt")) + " " + JOX_BINARY + " t.pak >/dev/null; cmp t.pak " +
      ShellQuote(dir_.Path("pack.bin")) + " && echo same";
  const jox_test::ShellRun run = jox_test::RunShell("unshare -m sh -c " + ShellQuote(script) + " 2>/dev/null");
  if (run.exitCode == 99 || run.out.empty()) GTEST_SKIP() << "no mount namespace here";
  const std::string refusal = "jox-pak: t.pak: read only: it lies on a read-only mount; nothing was changed\n";
  EXPECT_EQ(run.out, refusal + "exit 4\n" + refusal + "exit 4\n" + refusal + "exit 4\n" + refusal + "exit 4\nsame\n");
  EXPECT_NE(dir_.Get("screen.txt").find("The pack is read only"), std::string::npos);
}

}  // namespace
