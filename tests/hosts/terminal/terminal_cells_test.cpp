/*
 * Turns hand-made machine frames into terminal cells and checks the glyphs, colours and cursor
 * that come out, without opening a terminal. Text frames start from TextFrame, get character and
 * attribute bytes poked into them, and go through RenderTextRow for a single row or RenderFrame
 * for a whole grid; a graphics frame is drawn as coloured half blocks. Word wrapping, the
 * picture's proportions and the conversion of console bytes to UTF-8 are tried directly as well.
 */
#include <gtest/gtest.h>

#include "hosts/terminal/terminal_cells.h"
#include "hosts/console_text.h"
#include "core/cp437.h"
#include "core/utf8.h"

namespace {

using hosts::Cell;
using hosts::Rgb;

// A text frame whose attribute palette is not the identity, so a colour
// taken straight from the attribute instead of through the palette shows.
machine::Frame TextFrame() {
  machine::Frame f;
  f.modeSet = true;
  for (int i = 0; i < 16; ++i) {
    // Colour i goes to DAC entry 32 + i, whose three parts stay within 0 to 63 and differ from
    // colour to colour: colour 14 reads entry 46, which holds 56, 49, 14.
    f.attributePalette[i] = static_cast<uint8_t>(32 + i);
    f.dac[3 * (32 + i)] = static_cast<uint8_t>(4 * i);
    f.dac[3 * (32 + i) + 1] = static_cast<uint8_t>(63 - i);
    f.dac[3 * (32 + i) + 2] = static_cast<uint8_t>(i);
  }
  return f;
}

Rgb PaletteColour(const machine::Frame& f, int colour) { return hosts::DacColour(f.dac, f.attributePalette[colour]); }

TEST(RenderTextRow, DrawsEveryCp437CodeAsItsUnicodeCharacter) {
  machine::Frame f = TextFrame();
  for (int code = 0; code < 256; ++code) {
    const int cell = code % 80, row = code / 80;
    f.text[static_cast<size_t>(160 * row + 2 * cell)] = static_cast<uint8_t>(code);
  }
  for (int code = 0; code < 256; ++code) {
    const std::vector<Cell> cells = hosts::RenderTextRow(f, code / 80);
    const char32_t expected = code == 0 ? U' ' : core::kCp437ToUnicode[static_cast<size_t>(code)];
    EXPECT_EQ(cells[static_cast<size_t>(code % 80)].glyph, expected) << "code " << code;
  }
  // The loop compares against the core's table; this one glyph is spelled out, so a shifted table
  // would show. 0xC9 is 201, column 41 of row 2.
  EXPECT_EQ(hosts::RenderTextRow(f, 2)[0xC9 - 160].glyph, U'\u2554');
}

TEST(RenderTextRow, TakesColoursThroughThePaletteAndTheBlinkSetting) {
  machine::Frame f = TextFrame();
  f.text[1] = 0x4E;   // yellow on red
  f.text[3] = 0x9F;   // bit 7: blink, or a bright background
  std::vector<Cell> cells = hosts::RenderTextRow(f, 0);
  EXPECT_EQ(cells[0].fg, PaletteColour(f, 14));
  EXPECT_EQ(cells[0].bg, PaletteColour(f, 4));
  EXPECT_FALSE(cells[0].blink);
  EXPECT_EQ(cells[1].bg, PaletteColour(f, 1));
  EXPECT_TRUE(cells[1].blink);

  // With blinking off, 0x9F gives its whole upper half, 9, to the background; before, bit 7 meant
  // blink and the three bits under it gave 1. The first part relies on a new Frame having blinking
  // on.
  f.blinkEnabled = false;
  cells = hosts::RenderTextRow(f, 0);
  EXPECT_EQ(cells[1].bg, PaletteColour(f, 9));
  EXPECT_FALSE(cells[1].blink);
}

TEST(RenderFrame, CentresTheTextScreenAndFollowsTheCursor) {
  machine::Frame f = TextFrame();
  f.text[0] = 'A';
  f.text[2 * 79 + 160 * 24] = 'Z';
  f.cursorColumn = 3;
  f.cursorRow = 2;
  f.cursorStart = 0;
  f.cursorEnd = 15;
  // The spare space is halved and rounded down: (120 - 80) / 2 = 20 columns and (40 - 25) / 2 = 7
  // rows. Z at 79, 24 thus lands at 99, 31, and the cursor at 3, 2 lands at 23, 9.
  hosts::CellGrid grid = hosts::RenderFrame(f, 120, 40);
  EXPECT_EQ(grid.At(20, 7).glyph, U'A');
  EXPECT_EQ(grid.At(99, 31).glyph, U'Z');
  EXPECT_EQ(grid.At(19, 7), Cell{});  // outside: blank, grey on black
  EXPECT_EQ(grid.cursorColumn, 23);
  EXPECT_EQ(grid.cursorRow, 9);
  EXPECT_TRUE(grid.tallCursor);

  f.cursorStart = 0x26;  // bit 5 hides it
  f.cursorEnd = 0x07;
  EXPECT_EQ(hosts::RenderFrame(f, 80, 25).cursorColumn, -1);
  f.cursorStart = 0x08;  // start below end hides it too
  EXPECT_EQ(hosts::RenderFrame(f, 80, 25).cursorColumn, -1);
  f.cursorStart = 0x06;
  const hosts::CellGrid exact = hosts::RenderFrame(f, 80, 25);
  EXPECT_EQ(exact.cursorColumn, 3);
  EXPECT_FALSE(exact.tallCursor);
}

std::string GridText(const hosts::CellGrid& grid) {
  std::string text;
  for (const Cell& c : grid.cells) core::AppendUtf8(text, c.glyph);
  return text;
}

TEST(RenderFrame, ShowsANoticeWhenTheTerminalIsTooSmall) {
  machine::Frame f = TextFrame();
  f.text[0] = 'A';
  for (auto [w, h] : {std::pair{79, 25}, std::pair{80, 24}, std::pair{30, 5}}) {
    const hosts::CellGrid grid = hosts::RenderFrame(f, w, h);
    const std::string text = GridText(grid);
    EXPECT_NE(text.find("80 x 25"), std::string::npos) << w << "x" << h;
    EXPECT_EQ(text.find('A'), std::string::npos);
    EXPECT_EQ(grid.cursorColumn, -1);
  }
  EXPECT_EQ(hosts::RenderFrame(f, 2, 1).cells.size(), 2u);  // too small for the notice: cut, no overrun
  EXPECT_TRUE(hosts::RenderFrame(f, 0, 0).cells.empty());
}

// Each row of the notice at 20 x 5, trimmed: whole words, the sizes kept whole.
TEST(RenderFrame, TheNoticeBreaksBetweenWords) {
  const hosts::CellGrid grid = hosts::RenderFrame(TextFrame(), 20, 5);
  std::vector<std::string> rows;
  for (int y = 0; y < 5; ++y) {
    std::string row;
    for (int x = 0; x < 20; ++x) core::AppendUtf8(row, grid.At(x, y).glyph);
    // On a blank row npos + 1 wraps to 0 and the row is emptied; the next line then finds npos as
    // well and erases nothing.
    row.erase(row.find_last_not_of(' ') + 1);
    row.erase(0, row.find_first_not_of(' ') == std::string::npos ? row.size() : row.find_first_not_of(' '));
    rows.push_back(row);
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"Terminal too small:", "needs 80 x 25, has", "20 x 5. Make it", "larger.", ""}));
}

TEST(WrapWords, CutsOnlyWordsLongerThanALine) {
  EXPECT_EQ(hosts::WrapWords("ab cd ef", 5), (std::vector<std::string>{"ab cd", "ef"}));
  EXPECT_EQ(hosts::WrapWords("abcdefg h", 3), (std::vector<std::string>{"abc", "def", "g h"}));
  EXPECT_TRUE(hosts::WrapWords("ab", 0).empty());
}

TEST(FitPicture, KeepsTheMonitorsShape) {
  struct Case {
    int width, height, columns, rows;
  };
  // The expected sizes follow from a 4:3 picture and cells twice as tall as wide: 25 rows are 50
  // units high, which times 4 / 3 gives 66 columns; 64 columns need 48 units, or 24 rows. A 1 x 1
  // terminal still gets one cell instead of none.
  for (const Case& c : {Case{80, 25, 66, 25}, Case{120, 40, 106, 40}, Case{64, 200, 64, 24}, Case{1, 1, 1, 1}}) {
    int columns = 0, rows = 0;
    hosts::FitPicture(c.width, c.height, columns, rows);
    EXPECT_EQ(columns, c.columns) << c.width << "x" << c.height;
    EXPECT_EQ(rows, c.rows) << c.width << "x" << c.height;
  }
}

TEST(RenderFrame, DrawsThePictureInHalfBlocksAveragingWhatEachCovers) {
  machine::Frame f;
  f.modeSet = true;
  f.mode = 0x13;
  f.dac[3 * 1] = 63;      // 1: red
  f.dac[3 * 2 + 2] = 63;  // 2: blue
  // Top half of the picture red, bottom half stripes of blue and black.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      f.pixels[static_cast<size_t>(320 * y + x)] = y < 100 ? 1 : (x % 2 == 0 ? 2 : 0);
  // 80 x 30 cells: 80 x 60 pixels, 4 x 3.33 source pixels each.
  const hosts::CellGrid grid = hosts::RenderFrame(f, 80, 30);
  // The upper half block puts the foreground colour above the background colour, so one cell shows
  // two pixels.
  EXPECT_EQ(grid.At(0, 0).glyph, U'\u2580');
  EXPECT_EQ(grid.At(40, 5).fg, (Rgb{255, 0, 0}));
  EXPECT_EQ(grid.At(40, 5).bg, (Rgb{255, 0, 0}));
  // The last cell spans source columns 316 to 319, two blue and two black; half of 255 rounds up
  // to 128.
  EXPECT_EQ(grid.At(79, 29).fg, (Rgb{0, 0, 128}));  // half blue, half black
  EXPECT_EQ(grid.At(79, 29).bg, (Rgb{0, 0, 128}));

  // A wider terminal: the picture sits in the middle with black beside it.
  const hosts::CellGrid wide = hosts::RenderFrame(f, 100, 30);
  EXPECT_EQ(wide.At(9, 0).glyph, U' ');
  EXPECT_EQ(wide.At(10, 0).fg, (Rgb{255, 0, 0}));
  EXPECT_EQ(wide.At(89, 0).fg, (Rgb{255, 0, 0}));
  EXPECT_EQ(wide.At(90, 0).glyph, U' ');
}

TEST(ConsoleTextToUtf8, PrintsPlainLines) {
  constexpr char kBytes[] = "A\r\n\a \xFE\x00Z\n";
  // The length is passed because the text holds a zero byte, which prints as a space. The carriage
  // return and the bell disappear, and 0xFE becomes the black square.
  EXPECT_EQ(hosts::ConsoleTextToUtf8(std::string_view(kBytes, sizeof kBytes - 1)), "A\n \u25A0 Z\n");
  EXPECT_EQ(hosts::ConsoleTextToUtf8(std::string_view("\xC4\xC4", 2)), "\u2500\u2500");
}

}  // namespace
