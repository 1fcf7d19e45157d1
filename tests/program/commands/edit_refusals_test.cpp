// In-place edits that cannot be made safely are refused in words and leave
// the pack as it was: a pack open read only, one another program holds or
// changed, and one whose directory lies over its header or an entry's data.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/insert_file.h"
#include "commands/remove_entry.h"
#include "commands/rename_entry.h"
#include "edit_fixture.h"
#include "run_jox.h"
#include "support/gated_jox.h"

namespace fs = std::filesystem;

namespace {

class EditRefusalsTest : public EditTest {
 protected:
  static bool ScreenShows(const std::string& text) {
    for (int row = 0; row < 25; ++row)
      if (Row(row).find(text) != std::string::npos) return true;
    return false;
  }
};

struct Command {
  const char* name;
  std::string keys;  // the command's answers, then the key that ends its refusal
  std::function<void()> run;
};

const std::vector<Command> kEdits = {
    {"F3", "+50 y +50 x", [] { RemoveEntry(1); }},
    {"F4", "\"source.bin\" Enter +50 x", InsertFile},
    {"F8", "\"renamed.txt\" Enter +50 x", [] { RenameEntry(1); }},
};

const std::vector<TestEntry> kTwo = {{"a.txt", "first entry"}, {"b.txt", "second entry"}};

}  // namespace

TEST_F(EditRefusalsTest, AnEditThatWouldOverwriteTheHeaderOrAnEntrysDataIsRefused) {
  const std::string message = " The directory lies over the header or an entry's data; nothing was changed.";
  struct Case {
    const char* what;
    std::string pack;
    std::vector<const char*> commands;
  } const cases[] = {
      // New data at dir_offset 2 would go over the magic, at 8 over dir_length.
      {"directory at 2", Header("PACK", 2, 0), {"F4"}},
      {"directory at 8", Header("PACK", 8, 0) + "tail", {"F4"}},
      // The directory at 20 lies inside the entry's 40 bytes from 12.
      {"directory inside data", Header("PACK", 20, 64) + "12345678" + Record("a.txt", 12, 40), {"F3", "F4", "F8"}},
  };
  WriteHostFile("source.bin", "new data");
  for (const Case& c : cases) {
    for (const Command& command : kEdits) {
      if (std::find(c.commands.begin(), c.commands.end(), std::string(command.name)) == c.commands.end()) continue;
      SCOPED_TRACE(std::string(c.what) + " " + command.name);
      LoadPack(c.pack, command.keys);
      const PackDirectory before = Directory;
      ASSERT_EQ(Run(command.run).exitCode, -1);
      EXPECT_EQ(Pack(), c.pack);
      EXPECT_TRUE(ScreenShows(message));
      EXPECT_EQ(Directory.count, before.count);
      EXPECT_EQ(Directory.entries[1].name, before.entries[1].name);
    }
  }
}

TEST_F(EditRefusalsTest, APackChangedByAnotherProgramIsNotWritten) {
  WriteHostFile("source.bin", "new data");
  for (const Command& command : kEdits) {
    SCOPED_TRACE(command.name);
    LoadPack(BuildPack(kTwo), command.keys);
    // Another program rewrote the pack after it was loaded.
    const std::string theirs = BuildPack({{"a.txt", "first entry"}, {"b.txt", "second entry"}, {"c.txt", "theirs"}});
    WriteHostFile("test.pak", theirs);
    ASSERT_EQ(Run(command.run).exitCode, -1);
    EXPECT_EQ(Pack(), theirs);
    EXPECT_TRUE(ScreenShows(" The pack was changed by another program; nothing was changed."));
  }
}

// Another program put a new file in the pack's place, or took the name
// away: the program still holds the old file, which nobody can see any
// more, so an edit written there would be lost.
TEST_F(EditRefusalsTest, APackReplacedOrRemovedByAnotherProgramIsNotWritten) {
  WriteHostFile("source.bin", "new data");
  const std::string ours = BuildPack(kTwo);
  const std::string theirs = BuildPack({{"c.txt", "theirs"}});
  for (const bool removed : {false, true}) {
    for (const Command& command : kEdits) {
      SCOPED_TRACE(std::string(command.name) + (removed ? " removed" : " replaced"));
      fs::remove(Path("held.pak"));
      LoadPack(ours, command.keys);
      // A second name keeps the file the program holds in sight.
      fs::create_hard_link(Path("test.pak"), Path("held.pak"));
      if (removed) {
        fs::remove(Path("test.pak"));
      } else {
        WriteHostFile("new.pak", theirs);
        fs::rename(Path("new.pak"), Path("test.pak"));
      }
      ASSERT_EQ(Run(command.run).exitCode, -1);
      EXPECT_TRUE(ScreenShows(" The pack was replaced or removed by another program; nothing was changed."));
      EXPECT_EQ(ReadHostFile("held.pak"), ours);
      EXPECT_EQ(fs::exists(Path("test.pak")), !removed);
      if (!removed) {
        EXPECT_EQ(Pack(), theirs);
      }
    }
  }
}

TEST_F(EditRefusalsTest, AReadOnlyPackOpensAndRefusesEveryEdit) {
  WriteHostFile("source.bin", "new data");
  const std::string pack = BuildPack(kTwo);
  for (const Command& command : kEdits) {
    SCOPED_TRACE(command.name);
    WriteHostFile("test.pak", pack);
    fs::permissions(Path("test.pak"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    Boot({"test.pak"}, "+50 x");
    Directory = PackDirectory{};
    ASSERT_EQ(Run([] {
                OpenPack();
                LoadDirectory();
              }).exitCode,
              -1);
    EXPECT_EQ(PackOpenAs, PackAccess::ReadOnly);
    EXPECT_EQ(Directory.count, 2);
    ASSERT_EQ(Run(command.run).exitCode, -1);
    EXPECT_EQ(Pack(), pack);
    EXPECT_TRUE(ScreenShows(" The pack is read only; nothing was changed."));
    fs::permissions(Path("test.pak"), fs::perms::owner_all);
  }
}

// The real program, as a user tries it: a pack of mode 444, then a pack that
// another program holds locked.
TEST_F(EditRefusalsTest, TheProgramBrowsesExtractsAndRebuildsAReadOnlyOrLockedPack) {
  const std::string pack = BuildPack(kTwo);
  const std::string keys = "F3 +50 y +50 x F4 +50 x F8 +50 x F1 +50 x F7 y +10 y \"copy.pak\" Enter +10 x Esc";
  for (const char* how : {"read only", "locked"}) {
    SCOPED_TRACE(how);
    WriteHostFile("test.pak", pack);
    fs::remove(Path("copy.pak"));
    fs::remove(Path("b.txt"));
    int holder = -1;
    std::string refusal = " Another program has the pack open; nothing was changed.";
    if (std::string(how) == "read only") {
      fs::permissions(Path("test.pak"), fs::perms::owner_read);
      refusal = " The pack is read only; nothing was changed.";
    } else {
      holder = ::open(Path("test.pak").c_str(), O_RDWR | O_CLOEXEC);
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &lock), 0);
    }
    const JoxRun run = RunJoxBinary(dir_, "test.pak", keys);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(ReadHostFile("test.pak"), pack);
    EXPECT_EQ(ReadHostFile("copy.pak"), pack);
    EXPECT_EQ(ReadHostFile("b.txt"), "second entry");  // the entry the browser starts on
    int refused = 0;
    for (const Snapshot& s : run.screens)
      for (const std::string& row : s.rows)
        if (row.find(refusal) != std::string::npos) ++refused;
    EXPECT_EQ(refused, 3);  // F3, F4 and F8, each seen once before its key
    if (holder >= 0) {
      EXPECT_NE(run.out.find("Another program has this pack open: it is read only for this run."), std::string::npos)
          << run.out;
      ::close(holder);
    }
    fs::permissions(Path("test.pak"), fs::perms::owner_all);
  }
}

// Two programs at once: jox holds the pack and waits at a key of its script
// while another program (mv, rm) replaces the pack or removes its name.
TEST_F(EditRefusalsTest, TheProgramRefusesEveryEditOnAPackAnotherProgramReplacedOrRemoved) {
  const std::string ours = BuildPack(kTwo);
  const std::string theirs = BuildPack({{"c.txt", "theirs"}});
  WriteHostFile("source.bin", "new data");
  // jox is held at the key `at`: at key 2 the edit comes eight keys later;
  // at key 14 the insert has copied its data and waits for the entry's name.
  const std::string browse = "x Down Up Down Up Down Up Down Up ";
  const struct Edit {
    const char* name;
    std::string keys;
    int at;
  } edits[] = {
      {"F3", browse + "F3 +50 y +50 x Esc", 2},
      {"F4", browse + "F4 \"source.bin\" Enter +50 x Esc", 2},
      {"F8", browse + "F8 \"new.txt\" Enter +50 x Esc", 2},
      {"F4 at the name prompt", "x F4 \"source.bin\" Enter \"n.txt\" Enter +50 x Esc", 14},
  };
  for (const bool removed : {false, true}) {
    for (const Edit& edit : edits) {
      SCOPED_TRACE(std::string(edit.name) + (removed ? " removed" : " replaced"));
      WriteHostFile("test.pak", ours);
      fs::remove(Path("held.pak"));
      fs::create_hard_link(Path("test.pak"), Path("held.pak"));
      WriteHostFile("new.pak", theirs);
      jox_test::GatedJox jox(dir_, "test.pak", edit.keys);
      ASSERT_TRUE(jox.ReadUntilSnapshot(edit.at));
      const std::string other = removed ? "rm test.pak" : "mv new.pak test.pak";
      ASSERT_EQ(jox_test::RunShell("cd " + ShellQuote(dir_) + " && " + other).exitCode, 0);
      EXPECT_EQ(jox.Finish(), 0);
      EXPECT_NE(jox.Screens().find(" The pack was replaced or removed by another program; nothing was changed."),
                std::string::npos);
      // (The insert held at its prompt has written its data into the file
      // held, which nobody sees.)
      if (edit.at == 2) {
        EXPECT_EQ(ReadHostFile("held.pak"), ours);
      }
      EXPECT_EQ(fs::exists(Path("test.pak")), !removed);
      if (!removed) {
        EXPECT_EQ(Pack(), theirs);
      }
    }
  }
}
