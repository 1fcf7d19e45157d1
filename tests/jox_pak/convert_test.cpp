// convert as a modder uses it: packs to zip-based packs and back, checked
// by tools nobody here wrote (unzip, Python's zipfile, zip, tar and a real
// engine), with the names a pack cannot hold left out and named.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <fstream>

#include "pak_fixture.h"
#include "support/failing_file_system.h"
#include "support/game_server.h"
#include "support/pack_builder.h"

namespace {

using jox_test::RunPak;
using jox_test::RunShell;
using jox_test::ShellQuote;
namespace fs = std::filesystem;

// Starts each test with a folder holding game.pak and nothing else, which the counts and listings
// of files below rely on.
class Convert : public ::testing::Test {
 protected:
  // A pack of the kinds of names and entries real packs hold: nested
  // folders, a CP437 name, a duplicate, an empty entry.
  void SetUp() override {
    // The stream is local, so the file is closed and complete on disk before a test runs jox-pak
    // on it.
    std::ofstream out(dir_.Path("game.pak"), std::ios::binary);
    PackWriter pack(out);
    pack.Add("default.cfg", "bind w +forward\n");
    pack.Add("maps/e1m1.bsp", std::string(70000, 'b') + "end");
    pack.Add("sound/caf\x82.wav", "RIFF caf\x82");
    pack.Add("progs/empty.mdl", "");
    pack.Add("default.cfg", "the second of that name\n");
    pack.Add("gfx/deep/er/still/pic.lmp", Le(2, 4) + Le(2, 4) + "\x01\x02\x03\xff");
    pack.Finish();
  }

  // `python3 -c SCRIPT` in the test's folder; its output.
  jox_test::ShellRun Python(const std::string& script) const {
    // The script goes through a file, so its quotes need no escaping for the shell, and runs
    // inside the folder, so it can name archives plainly. Errors join the output, where a
    // traceback makes a comparison fail visibly.
    dir_.Put("script.py", script);
    return RunShell("cd " + ShellQuote(dir_.Path()) + " && python3 script.py 2>&1");
  }

  // The bytes of a compact copy of the pack, as rebuild writes it. A pack made by convert is
  // compared with this and not with the source, whose layout may differ though its entries are the
  // same. A later call overwrites rebuilt.pak.
  std::string Rebuilt(const std::string& pack) const {
    EXPECT_EQ(RunPak(dir_.Path(), "rebuild " + pack + " rebuilt.pak").exitCode, 0);
    return dir_.Get("rebuilt.pak");
  }

  jox_test::ScratchDirectory dir_{"jox-convert"};
};

TEST_F(Convert, APackGoesToAZipThatPeersAcceptAndComesBackByteForByte) {
  // From the second turn on game.pk3 and back.pak exist already, so this also shows that convert
  // replaces an older output.
  for (const std::string options : {"", "--store ", "--level 9 "}) {
    SCOPED_TRACE(options);
    auto run = RunPak(dir_.Path(), "convert " + options + "game.pak game.pk3");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both entries of the doubled name are kept, and said.
    EXPECT_NE(run.err.find("default.cfg is the name of entries 1, 5"), std::string::npos) << run.err;
    const auto unzip = RunShell("unzip -t " + ShellQuote(dir_.Path("game.pk3")));
    EXPECT_EQ(unzip.exitCode, 0) << unzip.out;
    EXPECT_NE(unzip.out.find("No errors detected"), std::string::npos) << unzip.out;
    // Names keep their bytes (CP437) with the UTF-8 flag clear, in pack order.
    const auto python = Python(
        "import zipfile\n"
        "z = zipfile.ZipFile('game.pk3')\n"
        "assert z.testzip() is None\n"
        "for i in z.infolist():\n"
        "    print(i.orig_filename.encode('cp437').hex(), i.flag_bits & 0x800, i.compress_type, len(z.read(i)))\n");
    // In a zip, method 0 is stored and 8 is deflated; by default even the empty entry is marked 8.
    const std::string method = options == "--store " ? "0" : "8";
    // A line holds the name in hex, the UTF-8 flag, the method and the unpacked size. Python
    // decodes an unflagged name as CP437, so encoding it again gives the stored bytes: the 82 in
    // the third line is the pack's own byte for the accented letter.
    EXPECT_EQ(python.out, "64656661756c742e636667 0 " + method + " 16\n" +
                              "6d6170732f65316d312e627370 0 " + method + " 70003\n" +
                              "736f756e642f636166822e776176 0 " + method + " 9\n" +
                              "70726f67732f656d7074792e6d646c 0 " + method + " 0\n" +
                              "64656661756c742e636667 0 " + method + " 24\n" +
                              "6766782f646565702f65722f7374696c6c2f7069632e6c6d70 0 " + method + " 12\n");
    run = RunPak(dir_.Path(), "convert game.pk3 back.pak");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(dir_.Get("back.pak"), Rebuilt("game.pak"));
  }
}

// libarchive reads a zip's CP437 names with the control codes as such, the
// core's table as glyphs: either way the bytes come back.
TEST_F(Convert, EveryByteANameMayHoldComesBack) {
  {
    std::ofstream out(dir_.Path("bytes.pak"), std::ios::binary);
    PackWriter pack(out);
    // Control codes, DEL, both ends of the upper half, and a space and a tilde; each name is also
    // its entry's content.
    for (const std::string name : {"a\x01\x1f.cfg", "del\x7f.cfg", "high\x80\xb0\xfe\xff.cfg", "sp ace~!.cfg"})
      pack.Add(name, name);
    pack.Finish();
  }
  ASSERT_EQ(RunPak(dir_.Path(), "convert bytes.pak bytes.zip").exitCode, 0);
  const auto run = RunPak(dir_.Path(), "convert bytes.zip back.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("back.pak"), Rebuilt("bytes.pak"));
}

// Names a zip reads as no file are left out and named, the rest written;
// with --strict nothing is.
TEST_F(Convert, APackEntryAZipCannotHoldAsAFileIsLeftOutAndNamed) {
  {
    std::ofstream out(dir_.Path("odd.pak"), std::ios::binary);
    PackWriter pack(out);
    pack.Add("", "no name");
    pack.Add("maps/", "a folder's name");
    pack.Add("kept.cfg", "kept");
    pack.Finish();
  }
  auto run = RunPak(dir_.Path(), "convert odd.pak odd.zip");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("entry 1 (): a zip holds no file of an empty name"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("entry 2 (maps/)"), std::string::npos) << run.err;
  EXPECT_EQ(RunShell("unzip -Z1 " + ShellQuote(dir_.Path("odd.zip"))).out, "kept.cfg\n");
  run = RunPak(dir_.Path(), "convert --strict odd.pak strict.zip");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_FALSE(fs::exists(dir_.Path("strict.zip")));
}

TEST_F(Convert, ZipsMadeByZipAndByPythonConvertAndComeBackWithTheirNamesAndContents) {
  // The empty folder has an entry in the zip but no file below it, so it must not show up in the
  // pack.
  fs::create_directories(dir_.Path("tree/maps/empty"));
  dir_.Put("tree/maps/e1m1.bsp", "bsp");
  dir_.Put("tree/autoexec.cfg", "echo hi\n");
  for (const std::string level : {"-0", "-6"}) {
    SCOPED_TRACE(level);
    // The old z.zip is removed first because zip would update it and keep what it holds. Running
    // inside tree keeps that folder out of the names.
    ASSERT_EQ(RunShell("cd " + ShellQuote(dir_.Path("tree")) + " && rm -f ../z.zip && zip -q -r " + level + " ../z.zip .")
                  .exitCode,
              0);
    const auto run = RunPak(dir_.Path(), "convert z.zip z.pak");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Folders are skipped; files come in the zip's order.
    const auto order = RunShell("unzip -Z1 " + ShellQuote(dir_.Path("z.zip")) + " | grep -v '/$'");
    const auto names = RunPak(dir_.Path(), "list -1 z.pak");
    EXPECT_EQ(names.out, order.out) << names.err;
    // The order zip walks the folder in is not fixed, so the length stands in for the two names;
    // it also catches two empty lists, which would compare equal.
    EXPECT_EQ(names.out.size(), std::string("autoexec.cfg\nmaps/e1m1.bsp\n").size());
    EXPECT_EQ(RunPak(dir_.Path(), "cat z.pak maps/e1m1.bsp").out, "bsp");
  }
  // Python flags a name that is not ASCII as UTF-8: it becomes CP437. A '\'
  // separates levels; zip64 records and stored entries are read.
  auto made = Python(
      "import zipfile\n"
      "with zipfile.ZipFile('p.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    z.writestr('sound/caf\\u00e9.wav', 'RIFF')\n"
      "    z.writestr('maps\\\\e2m1.bsp', 'bsp2')\n"
      "    z.writestr(zipfile.ZipInfo('stored.txt'), 'plain')\n"
      "    with z.open('big/zip64.dat', 'w', force_zip64=True) as f: f.write(b'x' * 100000)\n"
      "    z.writestr('dup.cfg', 'one')\n"
      "    z.writestr('dup.cfg', 'two')\n");
  ASSERT_EQ(made.exitCode, 0) << made.out;
  auto run = RunPak(dir_.Path(), "convert p.zip p.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("dup.cfg is the name of entries 5, 6"), std::string::npos) << run.err;
  const auto listed = RunPak(dir_.Path(), "list --json p.pak");
  // Names in hex as the listing gives them: the accented letter is now 82, and the backslash
  // between maps and e2m1.bsp has become 2f, a slash.
  for (const char* hex : {"736f756e642f636166822e776176", "6d6170732f65326d312e627370", "73746f7265642e747874",
                          "6269672f7a697036342e646174"})
    EXPECT_NE(listed.out.find(hex), std::string::npos) << hex << "\n" << listed.out;
  // And back to a zip: the same names (the flagged one now as CP437 bytes) and contents.
  ASSERT_EQ(RunPak(dir_.Path(), "convert p.pak again.zip").exitCode, 0);
  // Python reads the first zip's accented name from UTF-8 and the second's from CP437, so equal
  // text shows that the letter survived. Backslashes are turned into slashes on the first side, as
  // convert did.
  const auto compared = Python(
      "import zipfile\n"
      "a = zipfile.ZipFile('p.zip'); b = zipfile.ZipFile('again.zip')\n"
      "an = [i.filename.replace('\\\\', '/') for i in a.infolist()]\n"
      "bn = [i.orig_filename.encode('cp437').decode('cp437') for i in b.infolist()]\n"
      "print(an == bn, [a.read(i) for i in a.infolist()] == [b.read(i) for i in b.infolist()])\n");
  EXPECT_EQ(compared.out, "True True\n");
}

// What zip -r makes, converted, opens in the full-screen program with
// every file listed by its name.
TEST_F(Convert, AZipMadeByZipOpensInTheFullScreenProgram) {
  fs::create_directories(dir_.Path("tree/maps"));
  dir_.Put("tree/maps/e1m1.bsp", "bsp");
  dir_.Put("tree/autoexec.cfg", "bind x\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir_.Path("tree")) + " && zip -q -r ../mod.zip .").exitCode, 0);
  ASSERT_EQ(RunPak(dir_.Path(), "convert mod.zip mod.pak").exitCode, 0);
  const JoxRun run = RunJoxBinary(dir_.Path(), "mod.pak", "Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_FALSE(run.screens.empty());
  std::string shown;
  for (const std::string& row : run.screens.front().rows) shown += row + "\n";
  EXPECT_NE(shown.find("maps/e1m1.bsp"), std::string::npos) << shown;
  EXPECT_NE(shown.find("autoexec.cfg"), std::string::npos) << shown;
}

TEST_F(Convert, EntriesAPackCannotHoldAreLeftOutAndNamedAndStrictWritesNothing) {
  // Four entries fail for four reasons, with good ones before and behind: a name of 5 + 52 = 57
  // bytes where the pack's field has 56, letters outside CP437, a path that leaves the folder, and
  // a compression method that cannot be read. For the last, the script patches the method in the
  // finished file, at byte 8 of the local header and byte 10 of the central record, since a zip
  // states it twice.
  auto made = Python(
      "import zipfile\n"
      "with zipfile.ZipFile('bad.zip', 'w') as z:\n"
      "    z.writestr('good.cfg', 'fine')\n"
      "    z.writestr('maps/' + 'a' * 52, 'long')\n"
      "    z.writestr('text/\\u65e5\\u672c.txt', 'no cp437')\n"
      "    z.writestr('../escape.cfg', 'out')\n"
      "    z.writestr('odd.bin', 'method')\n"
      "    z.writestr('also.cfg', 'fine too')\n"
      "data = bytearray(open('bad.zip', 'rb').read())\n"
      "z = zipfile.ZipFile('bad.zip')\n"
      "i = z.getinfo('odd.bin')\n"
      "data[i.header_offset + 8] = 97\n"
      "c = data.find(b'PK\\x01\\x02', data.find(b'odd.bin') + 1)\n"
      "c = data.rfind(b'PK\\x01\\x02', 0, data.rfind(b'odd.bin'))\n"
      "data[c + 10] = 97\n"
      "open('bad.zip', 'wb').write(data)\n");
  ASSERT_EQ(made.exitCode, 0) << made.out;
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir_.Path()) + " && echo secret > s.cfg && zip -q -P pw locked.zip s.cfg")
                .exitCode,
            0);
  auto run = RunPak(dir_.Path(), "convert bad.zip bad.pak");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("maps/aaaa"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("57 bytes long"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("no CP437 form"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("../escape.cfg"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("odd.bin"), std::string::npos) << run.err;
  // also.cfg comes last in the zip, so its presence shows that a refused entry does not end the
  // run.
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 bad.pak").out, "good.cfg\nalso.cfg\n");
  EXPECT_EQ(RunPak(dir_.Path(), "cat bad.pak also.cfg").out, "fine too");

  run = RunPak(dir_.Path(), "convert locked.zip locked.pak");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("s.cfg: it is encrypted"), std::string::npos) << run.err;

  // With --strict nothing appears, and a file of that name stays as it was.
  dir_.Put("strict.pak", "before");
  run = RunPak(dir_.Path(), "convert --strict bad.zip strict.pak");
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_NE(run.err.find("nothing was written"), std::string::npos) << run.err;
  EXPECT_EQ(dir_.Get("strict.pak"), "before");
}

TEST_F(Convert, TheInputStaysAsItWasAndAFailedRunLeavesNoFile) {
  const std::string pack = dir_.Get("game.pak");
  ASSERT_EQ(RunPak(dir_.Path(), "convert game.pak game.zip").exitCode, 0);
  EXPECT_EQ(dir_.Get("game.pak"), pack);
  const std::string zip = dir_.Get("game.zip");
  // A zip cut short is no archive: nothing is written, not even a part.
  dir_.Put("cut.zip", zip.substr(0, zip.size() / 2));
  auto run = RunPak(dir_.Path(), "convert cut.zip cut.pak");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_FALSE(fs::exists(dir_.Path("cut.pak")));
  // The three are game.pak, game.zip and cut.zip; a fourth would be a partial or temporary file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.Path()), fs::directory_iterator()), 3) << "no leftovers";
  // The output never replaces the input.
  run = RunPak(dir_.Path(), "convert --to pak game.zip game.zip");
  // Without --to pak, zip to zip would already fail as a usage error with code 2, as below; with
  // it the run gets as far as noticing that input and output are one file.
  EXPECT_EQ(run.exitCode, 5) << run.err;
  EXPECT_EQ(dir_.Get("game.zip"), zip);
  // Wrong directions and unknown endings are usage errors.
  for (const std::string args : {"game.pak other.pak", "game.zip other.zip", "game.pak other.txt"})
    EXPECT_EQ(RunPak(dir_.Path(), "convert " + args).exitCode, 2) << args;
}

// A zip appears complete or not at all, whichever call fails; the pack read
// from stays as it was, and nothing is left behind.
TEST_F(Convert, AFailedCallLeavesNoZipOrAWholeOne) {
  const std::string pack = dir_.Get("game.pak");
  const auto names = [&] {
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir_.Path())) found.insert(entry.path().filename().string());
    return found;
  };
  const std::set<std::string> before = names();
  size_t failures = 0;
  // Turn n lets the nth call to the file system fail. The loop ends at the first n beyond the
  // number of calls the verb makes, when nothing failed and out.zip must be there.
  for (size_t n = 1;; ++n) {
    jox_test::FailingFileSystem files(host_files::MakePosixFileSystem(false), jox_test::DiskSyncs::Skipped);
    files.FailAnyCall(n);
    const auto run = jox_test::RunVerb(files, {"convert", dir_.Path("game.pak"), dir_.Path("out.zip")});
    const std::string when = "call " + std::to_string(n) + ": " + run.failure;
    EXPECT_EQ(dir_.Get("game.pak"), pack) << when;
    std::set<std::string> after = names();
    // erase takes out.zip away and tells whether it was there, so what remains must equal the
    // earlier list; a temporary file left behind would show.
    const bool made = after.erase("out.zip") > 0;
    EXPECT_EQ(after, before) << when;
    if (made) {
      const auto test = RunShell("unzip -tq " + ShellQuote(dir_.Path("out.zip")));
      EXPECT_EQ(test.exitCode, 0) << when << "\n" << test.out;
      fs::remove(dir_.Path("out.zip"));
    }
    if (!files.Failed()) {
      EXPECT_TRUE(made);
      break;
    }
    ++failures;
    // A failed close is the one failure that may still end in Ok.
    if (files.FailedCall() != jox_test::Call::Close) {
      EXPECT_NE(run.code, paklib::ExitCode::Ok) << when;
    }
    // AfterCommit reports a failure that came once the output was in place, so it may not be given
    // when there is no out.zip.
    if (!made) {
      EXPECT_NE(run.code, paklib::ExitCode::AfterCommit) << when;
    }
  }
  // Guards against a loop that ends at once because no fault was injected.
  EXPECT_GT(failures, 5u);
}

TEST_F(Convert, AModAsDownloadedInATarGzBecomesAPack) {
  fs::create_directories(dir_.Path("mod/progs"));
  dir_.Put("mod/progs/qwprogs.dat", "progs");
  dir_.Put("mod/readme.txt", "read me");
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir_.Path("mod")) + " && tar czf ../mod.tar.gz readme.txt progs").exitCode, 0);
  const auto run = RunPak(dir_.Path(), "convert mod.tar.gz mod.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 mod.pak").out, "readme.txt\nprogs/qwprogs.dat\n");
  EXPECT_EQ(RunPak(dir_.Path(), "cat mod.pak progs/qwprogs.dat").out, "progs");
}

// A .7z of the files given, made through libarchive (no tool here writes one).
void Write7z(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
  // The function returns void because the ASSERT macros return from it on failure; that alone does
  // not stop the calling test, which goes on to its own checks.
  struct archive* a = archive_write_new();
  ASSERT_EQ(archive_write_set_format_7zip(a), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
  for (const auto& [name, data] : files) {
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, name.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    // Set before the header is written: libarchive takes no more data for an entry than the size
    // declared there.
    archive_entry_set_size(e, static_cast<la_int64_t>(data.size()));
    EXPECT_EQ(archive_write_header(a, e), ARCHIVE_OK);
    EXPECT_EQ(archive_write_data(a, data.data(), data.size()), static_cast<la_ssize_t>(data.size()));
    archive_entry_free(e);
  }
  // Closing writes the archive's index, so an error here would leave an unreadable file.
  EXPECT_EQ(archive_write_close(a), ARCHIVE_OK);
  archive_write_free(a);
}

TEST_F(Convert, AModAsDownloadedInA7zBecomesAPack) {
  Write7z(dir_.Path("mod.7z"), {{"maps/e1m1.bsp", "bsp"}, {"progs.dat", std::string(50000, 'p')}});
  const auto run = RunPak(dir_.Path(), "convert mod.7z mod.pak");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 mod.pak").out, "maps/e1m1.bsp\nprogs.dat\n");
  EXPECT_EQ(RunPak(dir_.Path(), "cat mod.pak progs.dat").out, std::string(50000, 'p'));
}

// A real engine that reads zip-based packs runs the configs of a converted one.
TEST_F(Convert, DarkplacesReadsAConvertedPk3) {
  const std::string engine = "/usr/games/darkplaces-server";
  if (access(engine.c_str(), X_OK) != 0) GTEST_SKIP() << engine << " is not installed";
  fs::create_directories(dir_.Path("src/configs"));
  dir_.Put("src/quake.rc", "exec autoexec.cfg\n");
  // The engine runs quake.rc at start, which leads here; this file prints a marker, runs a second
  // config from a subfolder and quits, so the server ends by itself.
  dir_.Put("src/autoexec.cfg", "echo JOX_FIRST_MARKER\nexec configs/second.cfg\nquit\n");
  dir_.Put("src/configs/second.cfg", "echo JOX_SECOND_MARKER\n");
  ASSERT_EQ(RunPak(dir_.Path(), "create mod.pak -C src .").exitCode, 0);
  fs::create_directories(dir_.Path("base/id1"));
  ASSERT_EQ(RunPak(dir_.Path(), "convert mod.pak base/id1/pak0.pk3").exitCode, 0);
  // HOME points into the scratch folder, so settings and files the engine keeps under the home
  // folder stay inside it.
  const auto run = RunShell("cd " + ShellQuote(dir_.Path()) + " && HOME=" + ShellQuote(dir_.Path()) + " " +
                            jox_test::GameServer(engine + " -basedir " + ShellQuote(dir_.Path("base"))) + " 2>&1");
  EXPECT_NE(run.out.find("JOX_FIRST_MARKER"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("JOX_SECOND_MARKER"), std::string::npos) << run.out;
  // The engine prints this when a config is missing, so it would betray a name lost in conversion.
  EXPECT_EQ(run.out.find("couldn't exec"), std::string::npos) << run.out;
}

}  // namespace
