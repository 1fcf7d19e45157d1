/*
 * Runs InsertFile against small packs, feeding it scripted keys for its two questions, the host
 * file to import and the name to store. A successful insert puts the new data where the directory
 * began and writes the directory, one record longer, behind it, so the result must equal a pack
 * built with the extra entry last. The table in memory, Directory, is checked beside the bytes on
 * disk, since both have to change together. Refusals must leave both as they were and show a
 * message that waits for a key.
 */
#include "commands/insert_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "edit_fixture.h"
#include "commands/remove_entry.h"
#include "pack/directory_placement.h"

namespace {

class InsertFileTest : public EditTest {
 protected:
  std::string Bytes(size_t n) const {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + 3);
    return s;
  }
};

const std::vector<TestEntry> kTwo = {{"maps/e1m1.bsp", "map data"}, {"gfx/pal.lmp", "lmp!"}};

// The pack after inserting `data` named `name` into BuildPack(entries).
std::string Inserted(const std::vector<TestEntry>& entries, const std::string& name, const std::string& data) {
  // The new entry goes last in both the data and the directory, which is where InsertFile has to
  // put it; that makes a byte-for-byte comparison possible.
  std::vector<TestEntry> all = entries;
  all.push_back({name, data});
  return BuildPack(all);
}

}  // namespace

TEST_F(InsertFileTest, CopiesBlocksWithAProgressLineAndTheRestByteWise) {
  struct Case {
    // Up to 2048 bytes are copied without a progress line. 2049 bytes make one block and a single
    // byte, and 5000 bytes make two blocks, 4096, with 904 left.
    size_t size;
    std::string lastProgress;  // row 20 when the name is asked; empty: none
  };
  const Case cases[] = {
      {1, ""}, {2048, ""}, {2049, "2048 bytes of 2049 copied."}, {2 * 2048 + 904, "4096 bytes of 5000 copied."}};
  for (const Case& c : cases) {
    const std::string data = Bytes(c.size);
    WriteHostFile("source.bin", data);
    // The quoted parts are typed as text: first the host file's name, then the name for the pack.
    LoadPack(BuildPack(kTwo), "\"source.bin\" Enter \"sound/new.wav\" Enter");
    ASSERT_EQ(Run(InsertFile).exitCode, -1) << c.size;
    EXPECT_EQ(Pack(), Inserted(kTwo, "sound/new.wav", data)) << c.size;
    // Growth is the data plus one 64-byte record; the old directory's place is reused, not left as
    // a gap.
    EXPECT_EQ(Pack().size(), BuildPack(kTwo).size() + c.size + 64);
    EXPECT_EQ(Directory.count, 3);
    // Entries count from 1, so the new one is number 3, and its type follows from the .wav in the
    // stored name.
    EXPECT_EQ(Directory.types[3], WavSound);
    // The progress line pushes the question for the name down from rows 17 and 18 to rows 21 and
    // 22.
    if (c.lastProgress.empty()) {
      EXPECT_EQ(WindowRow(17, " Enter name for tree (max=56 chars):"), " Enter name for tree (max=56 chars):");
      EXPECT_EQ(WindowRow(18, "\xFE sound/new.wav"), "\xFE sound/new.wav");
    } else {
      // The number starts in screen column 3.
      EXPECT_EQ(ScreenText(20, 2, 79), " " + c.lastProgress + std::string(77 - c.lastProgress.size(), ' '));
      EXPECT_EQ(WindowRow(21, " Enter name for tree (max=56 chars):"), " Enter name for tree (max=56 chars):");
      EXPECT_EQ(WindowRow(22, "\xFE sound/new.wav"), "\xFE sound/new.wav");
    }
  }
}

TEST_F(InsertFileTest, StoresTheNameAsTypedInAtMost56Bytes) {
  // Four characters over the field's width, so the stored name fills all 56 bytes and no zero byte
  // ends it.
  const std::string long60(60, 'L');
  const struct {
    std::string typed;
    std::string field;
  } cases[] = {{"", std::string(56, '\0')}, {long60, long60.substr(0, 56)}, {"Odd Case.TXT", NameField("Odd Case.TXT")}};
  for (const auto& c : cases) {
    WriteHostFile("source.bin", "abc");
    LoadPack(BuildPack(kTwo), "\"source.bin\" Enter \"" + c.typed + "\" Enter");
    ASSERT_EQ(Run(InsertFile).exitCode, -1);
    const std::string pack = Pack();
    // The new record is the last 64 bytes of the pack, and its name field comes first in it.
    EXPECT_EQ(pack.substr(pack.size() - 64, 56), c.field) << c.typed;
  }
}

TEST_F(InsertFileTest, RemoveThenInsertStillFindsTheDirectoryAtTheEnd) {
  WriteHostFile("source.bin", "new data");
  // The y answers the question of RemoveEntry; the rest of the script is left for InsertFile.
  LoadPack(BuildPack(kTwo), "+50 y \"source.bin\" Enter \"x.cfg\" Enter");
  ASSERT_EQ(Run([] { RemoveEntry(2); }).exitCode, -1);
  ASSERT_TRUE(DirectoryAtEnd());
  ASSERT_EQ(Run(InsertFile).exitCode, -1);
  const std::string base = BuildPack(kTwo);
  // The two entries hold 8 and 4 bytes, so the directory starts at 24. Removing the second drops
  // its record but keeps its 4 bytes, the new data lands at 24, and the directory moves to 32 with
  // two records.
  const size_t dirOffset = static_cast<size_t>(GetLe32(base, 4));
  EXPECT_EQ(Pack(), Header("PACK", static_cast<int64_t>(dirOffset + 8), 128) + base.substr(12, dirOffset - 12) +
                        "new data" + base.substr(dirOffset, 64) + Record("x.cfg", static_cast<int64_t>(dirOffset), 8));
}

// With nothing to copy, the pack is not written at all, yet the table in memory gains an entry of
// size 0 that points at the directory's start.
TEST_F(InsertFileTest, AnEmptyFileLeavesThePackAsItWasAndTheEntryInMemory) {
  WriteHostFile("empty.bin", "");
  const std::string pack = BuildPack(kTwo);
  LoadPack(pack, "\"empty.bin\" Enter \"e.wav\" Enter");
  ASSERT_EQ(Run(InsertFile).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(Directory.count, 3);
  EXPECT_EQ(Directory.entries[3].offset, Directory.header.dirOffset);
  EXPECT_EQ(Directory.entries[3].size, 0);
  // Memory now counts three records while the pack on disk still ends after two.
  EXPECT_FALSE(DirectoryAtEnd());
}

TEST_F(InsertFileTest, MissingFilesAndDirectoriesDoNotExist) {
  std::filesystem::create_directory(Path("folder"));
  const std::string pack = BuildPack(kTwo);
  // An empty name, an absent file, an existing directory and a path through an absent directory
  // all end in the same message, without a question for the stored name.
  for (const std::string name : {"", "missing.bin", "folder", "nodir\\x.bin"}) {
    LoadPack(pack, "\"" + name + "\" Enter +50 q");
    ASSERT_EQ(Run(InsertFile).exitCode, -1) << name;
    EXPECT_EQ(Pack(), pack) << name;
    EXPECT_EQ(Directory.count, 2);
    EXPECT_EQ(WindowRow(17, " Please type the file's name to import: " + name),
              " Please type the file's name to import: " + name);
    EXPECT_EQ(WindowRow(19, " The file you entered does not exist. "), " The file you entered does not exist. ");
    EXPECT_EQ(WindowRow(21, " Press a key..."), " Press a key...");
  }
}

TEST_F(InsertFileTest, RefusesWhenTheDirectoryIsNotAtTheEnd) {
  WriteHostFile("source.bin", "abc");
  // The directory covers bytes 12 to 75 and three data bytes follow it, so new data written over
  // its start would not have the end of the file to itself.
  const std::string pack = Header("PACK", 12, 64) + Record("a.wav", 76, 3) + "abc";
  // The script holds only the closing key: the refusal comes before any file name is asked.
  LoadPack(pack, "+50 q");
  ASSERT_EQ(Run(InsertFile).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(WindowRow(17, " In order to remove a file, the pak directory must be at the"),
            " In order to remove a file, the pak directory must be at the");
  EXPECT_EQ(WindowRow(21, " Press a key to continue..."), " Press a key to continue...");
}

TEST_F(InsertFileTest, AFullDirectoryIsRefusedWithAMessage) {
  WriteHostFile("source.bin", "abc");
  // Starting at 950 lets 30 real inserts reach the limit of 980, so the count is tested as it
  // grows and not only as loaded.
  std::vector<TestEntry> many(950, TestEntry{"a.dat", "1"});
  const std::string pack = BuildPack(many);
  std::string keys;
  for (int i = 0; i < 30; ++i) keys += "\"source.bin\" Enter \"more.dat\" Enter ";
  // Nothing is typed for the 31st insert except the key that closes the message, so the full
  // directory is noticed before the first question.
  LoadPack(pack, keys + "+50 q");
  for (int i = 0; i < 30; ++i) ASSERT_EQ(Run(InsertFile).exitCode, -1);
  ASSERT_EQ(Directory.count, 980);
  const std::string full = Pack();
  EXPECT_EQ(full.size(), pack.size() + 30 * (3 + 64));
  ASSERT_EQ(Run(InsertFile).exitCode, -1);
  EXPECT_EQ(Pack(), full);
  EXPECT_EQ(Directory.count, 980);
  EXPECT_EQ(WindowRow(17, " The pak directory is full: it holds 980 files already."),
            " The pak directory is full: it holds 980 files already.");
}

TEST_F(InsertFileTest, ThePackItselfIsRefusedAndLeftByteForByte) {
  const std::string pack = BuildPack(kTwo);
  for (const std::string name : {"test.pak", "TEST.PAK", ".\\test.pak", "linked.pak"}) {
    LoadPack(pack, "\"" + name + "\" Enter +50 q");
    // The link is made after LoadPack so that it refers to the pack now open, and the old one goes
    // first because create_hard_link fails on an existing name.
    std::filesystem::remove(Path("linked.pak"));
    std::filesystem::create_hard_link(Path("test.pak"), Path("linked.pak"));
    const Ended end = Run(InsertFile);
    if (name == "TEST.PAK" && end.exitCode == -1 && Directory.count == 2 &&
        WindowRow(19, " The file you entered does not exist. ") == " The file you entered does not exist. ")
      continue;  // a case-sensitive host has no such file
    ASSERT_EQ(end.exitCode, -1) << name;
    EXPECT_EQ(Pack(), pack) << name;
    EXPECT_EQ(Directory.count, 2);
    EXPECT_EQ(WindowRow(19, " The pak file cannot be inserted into itself."),
              " The pak file cannot be inserted into itself.");
  }
}

TEST_F(InsertFileTest, AFileThatWouldTakeThePackPast2GiBIsRefused) {
  {
    // The temporary stream creates the file and closes it at the end of the statement, before
    // truncate sets its length.
    std::ofstream(Path("huge.bin"));
  }
  // Sets the length without writing any data. The file is 15 bytes short of the largest signed
  // 32-bit value, so adding it to the pack's 152 bytes overflows that range.
  ASSERT_EQ(::truncate(Path("huge.bin").c_str(), 0x7FFFFFF0), 0);
  const std::string pack = BuildPack(kTwo);
  LoadPack(pack, "\"huge.bin\" Enter +50 q");
  ASSERT_EQ(Run(InsertFile).exitCode, -1);
  EXPECT_EQ(Pack(), pack);
  EXPECT_EQ(WindowRow(19, " The file is too large to fit into this pak file."),
            " The file is too large to fit into this pak file.");
}
