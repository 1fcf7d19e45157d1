/*
 * Runs the program on packs built for the purpose and compares its text screens cell by cell,
 * characters and colours alike. MakePack writes a pack and keeps its entries and types, from which
 * ExpectList later works out the rows a snapshot should hold. A scripted run yields one snapshot
 * before each key is handled and one more at the end, so N keys give N + 1 screens. The font test
 * instead runs the program inside this process and listens at the front end.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "program_fixture.h"
#include "run_jox.h"
#include "support/pack_builder.h"

namespace {

// n counts repeats, not bytes: Repeat("═", 7) fills seven cells with 21 bytes of UTF-8.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Snapshots hold colours as text, two upper-case hex digits to a cell, so Hex(0x1F, 3) is "1F1F1F"
// and a full row has 160 characters.
std::string Hex(int attribute, int cells) {
  char two[3];
  std::snprintf(two, sizeof two, "%02X", attribute);
  return Repeat(two, cells);
}

// The index is the type number that MakePack stores, so the order is part of the expectation.
// Names are padded to nine characters to keep the row width fixed.
const char* kTypeNames[] = {"Unknown! ", "WAV Sound", "Map/Level", "3D Model ", "Sprite   ", "Obj Data ",
                            "Wad File ", "Config   ", "RAW Text ", "Demo     ", "RAW GFX  ", "Resource "};

// The list row the main screen shows for an entry.
std::string ListRow(int number, const std::string& name, int size, int type, bool highlighted) {
  // The parts must add up to 80 cells: 1 + 1 + 5 + 50 + 8 + 2 + 9 + 4. That holds for numbers up
  // to 999 and sizes up to eight digits.
  char head[8];
  std::snprintf(head, sizeof head, "%3d. ", number);
  std::string shown = name.substr(0, 50);
  shown.resize(50, ' ');
  char sizeText[9];
  std::snprintf(sizeText, sizeof sizeText, "%8d", size);
  return std::string(" ") + (highlighted ? "»" : " ") + head + shown + sizeText + "  " + kTypeNames[type] + "    ";
}

class MainScreen : public ProgramTest {
 protected:
  // entries_ and types_ run in parallel from index 0, while the screen numbers entries from 1.
  std::vector<TestEntry> entries_;
  std::vector<int> types_;

  void MakePack(int n) {
    // One name fills the 50-cell name column exactly. The other is as long as the 56-byte name
    // field of a pack record, so the list has to cut off its last six characters, "ww.wav".
    const std::string name50 = "maps/" + std::string(41, 'x') + ".bsp";           // 50 characters
    const std::string name56 = "sound/ambience/" + std::string(37, 'w') + ".wav";  // 56 characters
    const std::vector<std::pair<std::string, int>> names = {
        {"progs/player.mdl", 3}, {name50, 2},         {name56, 1},         {"gfx/conback.lmp", 10},
        {"default.cfg", 7},      {"demo1.dem", 9},    {"noextension", 0},  {"gfx.wad", 6},
        {"s_explod.spr", 4},     {"progs.dat", 5},    {"end1.bin", 8},     {"quake.rc", 11}};
    entries_.clear();
    types_.clear();
    for (int i = 0; i < n; ++i) {
      // Names repeat after twelve entries but sizes do not: entries 1 and 13 are both
      // progs/player.mdl, with 5 and 449 bytes, so a row showing the wrong one of the two is
      // noticed.
      const auto& [name, type] = names[static_cast<size_t>(i) % names.size()];
      entries_.push_back({name, std::string(static_cast<size_t>(i) * 37 + 5, 'd')});
      types_.push_back(type);
    }
    WriteHostFile("test.pak", BuildPack(entries_));
  }

  // Checks the ten list rows of a snapshot for page `top` and highlight `row`.
  void ExpectList(const Snapshot& s, int top, int row) {
    for (int k = 0; k < 10; ++k) {
      const int i = top + k;
      const bool highlighted = k + 1 == row;
      // Past the last entry a row is blank, yet it still carries the mark and the highlight colour
      // if the bar stands there, as on row 1 of an empty pack.
      const std::string expected =
          i <= static_cast<int>(entries_.size())
              ? ListRow(i, entries_[static_cast<size_t>(i - 1)].name,
                        static_cast<int>(entries_[static_cast<size_t>(i - 1)].data.size()),
                        types_[static_cast<size_t>(i - 1)], highlighted)
              : std::string(1, ' ') + (highlighted ? "»" : " ") + std::string(78, ' ');
      EXPECT_EQ(s.rows[static_cast<size_t>(5 + k)], expected) << "list row " << k + 1;
      EXPECT_EQ(s.attrs[static_cast<size_t>(5 + k)], Hex(highlighted ? 0x4E : 0x1F, 80)) << "list row " << k + 1;
    }
  }
};

}  // namespace

TEST_F(MainScreen, EveryCellOfTheFirstScreen) {
  MakePack(25);
  JoxRun run = RunJoxBinary(dir_, "test.pak", "Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_GE(run.screens.size(), 1u);
  const Snapshot& s = run.screens[0];
  EXPECT_EQ(s.header, "=== screen 1 mode 03 cursor 2,9 shape 26,07 key Esc");
  EXPECT_EQ(s.rows[0], "╔" + Repeat("═", 7) + "╤" + Repeat("═", 70) + "╗");
  const std::string title = "Browse, extract and edit PAK archives";
  // Ten cells of frame and name, 65 of padded title and five for version and border make 80.
  // title.size() serves as a cell count because the title is plain ASCII.
  EXPECT_EQ(s.rows[1], "║ J∙O∙X │ " + title + std::string(65 - title.size(), ' ') + "v1.1║");
  EXPECT_EQ(Characters(s.rows[1]).size(), 80u);
  EXPECT_EQ(s.rows[2], "╚" + Repeat("═", 7) + "╧" + Repeat("═", 70) + "╝");
  for (int r = 0; r < 3; ++r) EXPECT_EQ(s.attrs[static_cast<size_t>(r)], Hex(0x3E, 80));
  EXPECT_EQ(s.rows[3], std::string(80, ' '));
  EXPECT_EQ(s.attrs[3], Hex(0x1F, 80));
  EXPECT_EQ(s.rows[4], "  Name" + std::string(54, ' ') + "Size    Type" + std::string(8, ' '));
  EXPECT_EQ(s.attrs[4], Hex(0x3F, 80));
  ExpectList(s, 1, 5);

  const std::string menu17 = std::string(11, ' ') + "F1:EXTRACT  F2:EXTRACT ALL  F3:REMOVE FILE  F4:INSERT FILE";
  const std::string menu19 = std::string(10, ' ') + "F5:VIEW/PLAY  F6:PACK INFO  F7:REBUILD PACK F8:RENAME { MOVE }";
  const std::string menu21 = std::string(35, ' ') + "ESC=Quit";
  auto windowRow = [](const std::string& text) { return " " + text + std::string(78 - text.size(), ' ') + " "; };
  for (int r = 16; r <= 24; ++r) {
    // The conditional yields a temporary string, which the const reference keeps alive until the
    // end of the loop body.
    const std::string& text = r == 17 ? menu17 : r == 19 ? menu19 : r == 21 ? menu21 : std::string();
    EXPECT_EQ(s.rows[static_cast<size_t>(r - 1)], windowRow(text)) << "row " << r;
  }
  // Colours of the menu: the "Fn:" pieces light red, the rest yellow, on black.
  auto menuAttrs = [](const std::string& text, bool allRed) {
    std::string attrs = Hex(0x1F, 1);
    for (size_t i = 0; i < 78; ++i) {
      // Row 19 is red from its first window cell: ten blanks and "F5:" make the 13 cells. Its
      // later keys are found by pattern, as on row 17.
      const bool red = i < text.size() && (allRed ? i < 13 : false);
      const bool key = i + 2 < text.size() && text[i] == 'F' && text[i + 2] == ':';
      // Covers the digit and the colon of a key such as "F1:", while key covers its F.
      const bool keyTail = (i >= 1 && i + 1 < text.size() && text[i - 1] == 'F' && text[i + 1] == ':') ||
                           (i >= 2 && i < text.size() && text[i - 2] == 'F' && text[i] == ':');
      attrs += Hex(red || key || keyTail ? 0x0C : 0x0E, 1);
    }
    return attrs + Hex(0x1F, 1);
  };
  EXPECT_EQ(s.attrs[16], menuAttrs(menu17, false));
  EXPECT_EQ(s.attrs[18], menuAttrs(menu19, true));
  EXPECT_EQ(s.attrs[20], menuAttrs(menu21, false));
  EXPECT_EQ(s.attrs[15], Hex(0x1F, 1) + Hex(0x0E, 78) + Hex(0x1F, 1));
  EXPECT_EQ(s.rows[24], std::string(80, ' '));
  EXPECT_EQ(s.attrs[24], Hex(0x1F, 80));
}

TEST_F(MainScreen, KeysMoveThePageAndTheHighlight) {
  MakePack(25);
  JoxRun run = RunJoxBinary(dir_, "test.pak", "End PgUp PgUp Up Up Up Up Up Right Right PgDn PgDn Home Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  // Page and highlight before each of the 14 keys. End shows entries 16 to 25, the last full page;
  // the second PgUp would go below 1 and stops there, the second PgDn stops at 16 instead of 21,
  // and the fifth Up finds the bar already on row 1.
  const std::vector<std::pair<int, int>> pages = {{1, 5},  {16, 5}, {6, 5}, {1, 5}, {1, 4}, {1, 3}, {1, 2},
                                                  {1, 1}, {1, 1},  {1, 2}, {1, 3}, {11, 3}, {16, 3}, {1, 3}};
  ASSERT_EQ(run.screens.size(), pages.size() + 1);
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("before key " + std::to_string(i + 1));
    ExpectList(run.screens[i], pages[i].first, pages[i].second);
  }
}

TEST_F(MainScreen, FunctionKeysBringTheWholeScreenBack) {
  MakePack(12);
  // F3, F4, F6, F7 and F8 ask questions; their tests cover the screen they leave.
  // F1 waits for a key after extracting, F2 is answered no.
  JoxRun run = RunJoxBinary(dir_, "test.pak", "Down F1 Enter F2 n F5 F9 Esc");
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_EQ(run.screens.size(), 9u);
  // Screens 2 and 4 are left out because they show F1 waiting for its key and F2 asking its
  // question.
  for (size_t i : {3, 5, 6, 7}) {
    EXPECT_EQ(run.screens[i].rows, run.screens[1].rows) << i;
    EXPECT_EQ(run.screens[i].attrs, run.screens[1].attrs) << i;
  }
  // Down moved the page from 1 to 2 and left the bar on row 5, so the selected entry is 2 + 5 - 1
  // = 6.
  ExpectList(run.screens[7], 2, 5);
  EXPECT_EQ(run.screens[2].rows[16].substr(1, 20), " Done!! Press a key!");
  EXPECT_EQ(ReadHostFile("demo1.dem"), entries_[5].data);  // the highlighted sixth entry
}

TEST_F(MainScreen, F1OnAnEmptyPackDoesNothing) {
  MakePack(0);
  JoxRun run = RunJoxBinary(dir_, "test.pak", "F1 Esc");
  // Code 0 also shows that F1 did not wait for a key here, as that would have swallowed the Esc
  // and used up the script.
  ASSERT_EQ(run.exitCode, 0) << run.out;
  ASSERT_EQ(run.screens.size(), 3u);
  EXPECT_EQ(run.screens[1].rows, run.screens[0].rows);
  EXPECT_EQ(run.screens[1].attrs, run.screens[0].attrs);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) files += e.path().filename() != "screen.txt";
  EXPECT_EQ(files, 1u);  // the pack alone
}

TEST_F(MainScreen, ShortPacksShowBlankRowsAndKeepTheHighlightOnEntries) {
  for (int n : {0, 1, 9}) {
    SCOPED_TRACE(std::to_string(n) + " entries");
    MakePack(n);
    JoxRun run = RunJoxBinary(dir_, "test.pak", "Down Down Down Down Down PgDn End Right Esc");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // An empty pack still keeps its bar on row 1, hence a last row of 1 and not 0.
    const int last = n == 0 ? 1 : n;
    const int start = std::min(5, last);
    ExpectList(run.screens[0], 1, start);
    ExpectList(run.screens[8], 1, std::min(start + 5, last));
  }
}

TEST_F(MainScreen, TheProgramFontIsLoadedAndTheBuiltInOneComesBackAtTheEnd) {
  MakePack(3);
  // A program file whose appended font is a pattern of our own.
  std::string font(4096, '\0');
  for (size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 + 3);
  // The font lies at bytes 1768 to 5863, with a single byte behind it. Neighbouring pattern bytes
  // differ, so a read that is off by one does not match.
  WriteHostFile("prog.exe", std::string(1000, 'c') + std::string(768, 'p') + font + "\x1A");
  programPath_ = Path("prog.exe");
  Boot({"test.pak"}, "Esc");
  machine::Frame shown;
  struct Capture : machine::Frontend {
    machine::Frame* out;
    hosts::Host* inner;
    void Present(const machine::Frame&) override {}
    void Echo(std::string_view) override {}
    // Each wait for a key overwrites the frame, so shown ends up with the last screen the program
    // waited on, before its closing steps. The call must be passed on, since the scripted Esc
    // comes from the host's own front end.
    uint64_t KeyWanted(machine::Machine& m, bool blocking) override {
      *out = m.Snapshot();
      return inner->Front().KeyWanted(m, blocking);
    }
  } capture;
  capture.out = &shown;
  capture.inner = &run_->TheHost();
  M().SetFrontend(&capture);
  // The declaration inside the lambda names the global RunJox because this test stands at global
  // scope; within the unnamed namespace above it would name a different function.
  Ended end = Run([] {
    extern void RunJox();
    RunJox();
  });
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_EQ(std::string(shown.font.begin(), shown.font.end()), font);
  EXPECT_EQ(M().Video().Font(), machine::kBuiltinFont);
}
