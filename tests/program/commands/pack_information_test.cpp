/*
 * Draws the information page for packs of known layout and compares all 25 screen rows with a page
 * built here from ten values. Page lays out the frame, the name and the labels, and ExpectPage
 * then requires every row below them to be blank. The script's key has to arrive after the page is
 * drawn, because earlier keys are thrown away; the +10 in front of it provides that delay.
 */
#include "commands/pack_information.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rebuild_fixture.h"
#include "support/pack_builder.h"
#include "toolkit/console.h"

namespace {

class PackInformationTest : public PackCommandTest {
 protected:
  // Shows the page as the browser would: whole screen, white on blue.
  Ended Show() {
    // Window and colours are set inside the same Run, before the page is drawn, since the blank
    // rows and the 0x1F attribute depend on them.
    return Run([] {
      SetWindow(1, 1, 80, 25);
      SetTextColour(15);
      SetBackColour(1);
      PackInformation();
    });
  }

  static std::string LabelRow(const std::string& label, const std::string& value) {
    // Labels are right-aligned to 25 characters behind the frame and a space, so values start in
    // column 28. A label longer than 25 would make the subtraction wrap around; the longest here
    // has 21.
    return Expected(1, "\xB3 " + std::string(25 - label.size(), ' ') + label + value);
  }

  // Rows 1 to 18 of the page, from the second on behind the name's rows.
  static std::vector<std::string> Page(const std::string& name, const std::vector<std::string>& values) {
    std::vector<std::string> rows = {"\xDA" + std::string(78, '\xC4') + "\xBF"};
    const std::string nameRow = "\xB3 " + std::string(25 - 10, ' ') + "PackName: " + name;
    for (size_t at = 0; at < nameRow.size(); at += 80) rows.push_back(Expected(1, nameRow.substr(at, 80)));
    // A row of exactly 80 characters already moves the cursor to the next line, so the line end
    // behind it leaves a blank row.
    if (nameRow.size() % 80 == 0) rows.push_back(Expected(1, ""));
    // A null stands for a framed row without text. It takes no value, so the values are given in
    // the order of the labels alone.
    const char* labels[] = {nullptr, "PackSize: ", "True Size: ", "Rebuild would Free: ", nullptr,
                            "Number of Entries: ", "Directory Position: ", nullptr, "Number of Sounds: ",
                            "Number of Graphics: ", "Number of Demos: ", nullptr, "Number of Maps: ",
                            "Number of 3D Models: ", nullptr};
    size_t v = 0;
    for (const char* label : labels) rows.push_back(label ? LabelRow(label, values[v++]) : Expected(1, "\xB3"));
    rows.push_back(Expected(1, "\xB3 Press a key..."));
    return rows;
  }

  void ExpectPage(const std::vector<std::string>& rows) {
    for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r)), rows[r]) << "row " << r + 1;
    for (int r = static_cast<int>(rows.size()); r < 25; ++r) EXPECT_EQ(Row(r), Expected(1, "")) << "row " << r + 1;
    EXPECT_EQ(AttributeAt(40, 5), 0x1F);
  }
};

}  // namespace

TEST_F(PackInformationTest, CompactPackWithEveryCountedKind) {
  // Nine entries but only seven in the counted kinds: the .cfg and the .spr appear in the total
  // alone.
  const std::vector<TestEntry> entries = {
      {"sound/a.wav", "1111"}, {"sound/b.wav", "2"}, {"gfx/c.lmp", "33"}, {"demo1.dem", "4"},
      {"maps/e1m1.bsp", "5"},  {"progs/x.mdl", "6"}, {"y.mdl", "7"},     {"z.cfg", "8"},
      {"s.spr", "9"}};
  LoadPack(BuildPack(entries), "+10 x");
  // Header, 13 data bytes and nine records make 601 bytes, which is 0k; the directory starts at 12
  // + 13 = 25.
  const int size = 12 + 13 + 9 * 64;
  EXPECT_EQ(Show().exitCode, -1);
  ExpectPage(Page("test.pak", {std::to_string(size) + "   [ 0k ]", std::to_string(size) + "   [ 0k ]", "0k", "9",
                               "End of File (25)", "2", "1", "1", "1", "2"}));
}

TEST_F(PackInformationTest, FiguresOfEachKindOfPack) {
  struct Case {
    const char* what;
    std::string pack;
    // The true size is the 12-byte header, 64 for each record and the sizes the records claim: 12
    // + 64 + 3000 = 3076 in the first case. Dividing by 1024 drops the remainder, so 4076 shows as
    // 3k.
    std::vector<std::string> values;
  };
  const Case cases[] = {
      // Directory first: the bare offset; 1000 unreferenced bytes free 0k.
      {"directory elsewhere", Header("PACK", 12, 64) + Record("a.wav", 76, 3000) + std::string(4000, 'd'),
       {"4076   [ 3k ]", "3076   [ 3k ]", "0k", "1", "12", "1", "0", "0", "0", "0"}},
      // Two records share 1500 bytes: -1500 bytes is -1k, towards zero.
      {"shared data", Header("PACK", 1512, 128) + std::string(1500, 's') + Record("a", 12, 1500) + Record("b", 12, 1500),
       {"1640   [ 1k ]", "3140   [ 3k ]", "-1k", "2", "End of File (1512)", "0", "0", "0", "0", "0"}},
      {"empty", Header("PACK", 12, 0), {"12   [ 0k ]", "12   [ 0k ]", "0k", "0", "End of File (12)", "0", "0", "0", "0", "0"}},
      {"empty, directory at 0", Header("PACK", 0, 0) + std::string(3000, 'g'),
       {"3012   [ 2k ]", "12   [ 0k ]", "2k", "0", "0", "0", "0", "0", "0", "0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadPack(c.pack, "+10 x");
    EXPECT_EQ(Show().exitCode, -1);
    ExpectPage(Page("test.pak", c.values));
  }
}

TEST_F(PackInformationTest, LongPackNameMovesEveryLineDown) {
  // 27 characters stand before the name. A name of 52 ends in column 79 and keeps one row, 53
  // fills the row exactly, and 60 wraps; the last two make the page 19 rows long.
  for (const size_t length : {52u, 53u, 60u}) {
    SCOPED_TRACE(length);
    const std::string name = std::string(length - 4, 'n') + ".pak";
    LoadPack(Header("PACK", 12, 0), "+10 x", name);
    EXPECT_EQ(Show().exitCode, -1);
    const std::vector<std::string> page =
        Page(name, {"12   [ 0k ]", "12   [ 0k ]", "0k", "0", "End of File (12)", "0", "0", "0", "0", "0"});
    EXPECT_EQ(page.size(), length < 53 ? 18u : 19u);
    ExpectPage(page);
  }
}

TEST_F(PackInformationTest, KeyPressedWhileDrawingIsDiscarded) {
  LoadPack(BuildPack(NumberedEntries(2)), "x");
  EXPECT_EQ(Show().exitCode, 255);  // x is flushed, and no other key comes
  // Here y comes late enough to survive the flush and ends the wait.
  LoadPack(BuildPack(NumberedEntries(2)), "x +10 y");
  EXPECT_EQ(Show().exitCode, -1);
}
