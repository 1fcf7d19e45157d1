// check, on small packs that each hold one fault, through the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "pak_fixture.h"

namespace {

using jox_test::RunPak;

// Gives each test a scratch folder of its own, since they reuse the name t.pak.
class CheckVerb : public ::testing::Test {
 protected:
  jox_test::ScratchDirectory dir_;
};

// One pack and what check must make of it. The exit code is 0 when there is nothing to report or
// just notes and warnings, 1 for a fault in an entry or the directory, and 3 when the file cannot
// be read as a pack.
struct CheckCase {
  const char* what;
  std::string pack;
  std::string kind;  // the one finding expected; "" for none
  int exitCode;
};

std::string Bytes(size_t n, char c) { return std::string(n, c); }

TEST_F(CheckVerb, FindsEachFaultAndSaysItInJson) {
  const std::string data = Bytes(100, 'a');
  // The numbers come from the layout: a 12-byte header, 100 bytes of data, then records of 64
  // bytes, so the directory starts at 112 and two records make 128. A directory of 65 bytes leaves
  // one stray byte; a.wav at 12 with 100 bytes and b.wav at 50 with 10 share bytes 50 to 59.
  const CheckCase cases[] = {
      {"sound pack", BuildPack({{"a.wav", data}, {"b/c.lmp", data}}), "", 0},
      {"entry past the end", Header("PACK", 112, 64) + data + Record("a.wav", 12, 200), "outside", 1},
      {"negative size", Header("PACK", 112, 64) + data + Record("a.wav", 12, -1), "outside", 1},
      {"two entries share bytes",
       Header("PACK", 112, 128) + data + Record("a.wav", 12, 100) + Record("b.wav", 50, 10), "overlap", 1},
      {"data over the directory", Header("PACK", 12, 64) + Record("a.wav", 12, 64), "overlap", 1},
      {"data over the header", Header("PACK", 112, 64) + data + Record("a.wav", 4, 20), "overlap", 1},
      {"same name twice (a note: readers differ)",
       Header("PACK", 112, 128) + data + Record("a.wav", 12, 50) + Record("a.wav", 62, 50), "duplicate", 0},
      {"name without its zero (a warning)", Header("PACK", 112, 64) + data + Record(Bytes(56, 'n'), 12, 100),
       "unterminated", 0},
      {"name stored as UTF-8 (a note)", Header("PACK", 112, 64) + data + Record("caf\xc3\xa9.wav", 12, 100), "utf8",
       0},
      {"control bytes, no UTF-8 of more than ASCII", Header("PACK", 112, 64) + data + Record("x\x01y.wav", 12, 100),
       "", 0},
      {"name that leaves", Header("PACK", 112, 64) + data + Record("../../etc/x", 12, 100), "refused", 1},
      {"bare name that is no name", Header("PACK", 112, 64) + data + Record("maps/..", 12, 100), "refused", 1},
      {"partial record", Header("PACK", 112, 65) + data + Record("a.wav", 12, 100) + "x", "directory", 1},
      {"bytes behind the directory (a note)", BuildPack({{"a.wav", data}}) + Bytes(30, 'k'), "leftover", 0},
      {"bytes behind data behind the directory (a note)",
       Header("PACK", 12, 64) + Record("a.wav", 76, 100) + data + "k", "leftover", 0},
      {"lower-case magic", Header("pack", 12, 0), "pack", 3},
      {"directory past the end", Header("PACK", 12, 640), "pack", 3},
      {"shorter than a header", "PACK", "pack", 3},
  };
  for (const CheckCase& c : cases) {
    dir_.Put("t.pak", c.pack);
    const auto run = RunPak(dir_.Path(), "check --json t.pak");
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.out << run.err;
    // One schema whatever is found: the same keys in the same order.
    size_t at = 0;
    // The search for a key begins where the one before was found, so a key out of order counts as
    // missing.
    for (const char* key : {"{\"pack\":", ",\"entries\":", ",\"ok\":", ",\"findings\":["}) {
      at = run.out.find(key, at);
      EXPECT_NE(at, std::string::npos) << c.what << ": no " << key << " in " << run.out;
    }
    // Each finding has every key too, one about the whole pack with entry 0.
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("{\"kind\":", 0) != 0) continue;
      size_t key = 0;
      for (const char* name : {",\"entry\":", ",\"name\":", ",\"fault\":", ",\"warning\":", ",\"message\":"}) {
        key = line.find(name, key);
        EXPECT_NE(key, std::string::npos) << c.what << ": no " << name << " in " << line;
        // From npos the remaining searches would fail too and repeat the report.
        if (key == std::string::npos) break;
      }
    }
    if (c.kind.empty()) {
      // A note or warning would stand between the brackets as well, so these packs must give
      // neither.
      EXPECT_NE(run.out.find("\"ok\":true,\"findings\":[\n]"), std::string::npos) << c.what << run.out;
    } else {
      EXPECT_NE(run.out.find("\"kind\":\"" + c.kind + "\""), std::string::npos) << c.what << "\n" << run.out;
      // The ok field goes by faults alone: a note or warning leaves it true, in step with exit
      // code 0.
      EXPECT_NE(run.out.find(c.exitCode == 0 ? "\"ok\":true" : "\"ok\":false"), std::string::npos) << c.what;
    }
  }
}

TEST_F(CheckVerb, NamesTheEntryInWordsAndIsSilentWhenQuietAndWhole) {
  // The file is 12 + 100 + 128 = 240 bytes long, and entry 2 would run to 312. It also starts
  // where entry 1 does, yet the count below is one fault: an entry outside the file is not
  // reported as an overlap too.
  dir_.Put("t.pak", Header("PACK", 112, 128) + Bytes(100, 'a') + Record("a.wav", 12, 100) + Record("b.wav", 12, 300));
  auto run = RunPak(dir_.Path(), "check t.pak");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("t.pak: entry 2 (b.wav): its data (offset 12, size 300) lies outside the file of 240 bytes"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("t.pak: 2 entries, 1 fault\n"), std::string::npos) << run.out;
  dir_.Put("t.pak", BuildPack({{"a.wav", "x"}}));
  run = RunPak(dir_.Path(), "-q check t.pak");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
}

TEST_F(CheckVerb, ManyEntriesAreANoteNotAFault) {
  std::vector<TestEntry> entries;
  // One entry more than the 950 the note speaks of, with names that differ so that no duplicate is
  // noted.
  for (int i = 1; i <= 951; ++i) entries.push_back({"e" + std::to_string(i) + ".dat", "x"});
  dir_.Put("t.pak", BuildPack(entries));
  const auto run = RunPak(dir_.Path(), "check t.pak");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("note: 951 entries: the full-screen program opens at most 950"), std::string::npos) << run.out;
}

// What a change stopped before its header switched leaves behind the
// directory: check says how much and what reclaims it, and the next change
// does.
TEST_F(CheckVerb, BytesLeftBehindTheDirectoryAreNotedAndTheNextChangeReclaimsThem) {
  const std::string pack = BuildPack({{"a.wav", Bytes(100, 'a')}, {"b.wav", "b"}});
  dir_.Put("t.pak", pack + Bytes(5000, 'k'));
  auto run = RunPak(dir_.Path(), "check t.pak");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The whole output is compared: the stray bytes begin at pack.size(), the first byte behind the
  // directory, and the count of faults stays at none.
  EXPECT_EQ(run.out, "t.pak: note: 5000 bytes from byte " + std::to_string(pack.size()) +
                         " on, behind the directory and all entry data, belong to no entry (an interrupted change "
                         "leaves such bytes); the next change or a rebuild reclaims them\n"
                         "t.pak: 2 entries, no faults\n");
  EXPECT_EQ(RunPak(dir_.Path(), "-q check t.pak").out, "");
  // Renaming needs a new directory of two records, 128 bytes, far less than the 5000 stray ones,
  // so the file must come out shorter than it was.
  ASSERT_EQ(RunPak(dir_.Path(), "rename t.pak b.wav c.wav").exitCode, 0);
  // (The new directory goes behind the old one, which stays until the header switches.)
  EXPECT_LT(std::filesystem::file_size(dir_.Path() + "/t.pak"), pack.size() + 5000);
  run = RunPak(dir_.Path(), "check t.pak");
  EXPECT_EQ(run.out, "t.pak: 2 entries, no faults\n");
}

}  // namespace
