/*
 * Checks the picture a window shows for an emulated VGA screen: text cells drawn from the frame's
 * font, doubled graphics pixels, the cursor's shape, the blink timing and the fit into a window.
 * Tests build a frame, render it with a blink phase and compare pixels, with expected colours
 * taken from the frame through Colour. Time is passed in as a number of nanoseconds, so no test
 * waits for a clock.
 */
#include <gtest/gtest.h>

#include "hosts/terminal/terminal_colour.h"
#include "hosts/window/vga_monitor.h"

namespace {

using hosts::BlinkPhase;
using hosts::MonitorImage;
using hosts::MonitorPlace;

// A billion nanoseconds divided by 70, rounded down.
constexpr uint64_t kFrameNs = 14'285'714;

// A text frame whose attribute palette is not the identity and whose font
// is not the built-in one, so colours and glyphs taken from the wrong place
// show.
machine::Frame TextFrame() {
  machine::Frame f;
  f.modeSet = true;
  for (int i = 0; i < 16; ++i) {
    f.attributePalette[static_cast<size_t>(i)] = static_cast<uint8_t>(32 + i);
    f.dac[static_cast<size_t>(3 * (32 + i))] = static_cast<uint8_t>(4 * i);
    f.dac[static_cast<size_t>(3 * (32 + i) + 1)] = static_cast<uint8_t>(63 - i);
    f.dac[static_cast<size_t>(3 * (32 + i) + 2)] = static_cast<uint8_t>(i);
  }
  // Line n of glyph c gets 593 * c + 37 * n modulo 256. As 593 is odd, two different codes differ
  // on every line. Without the i / 16 part the factor would be 592, and codes 16 apart, such as
  // 41h and 51h, would look the same.
  for (size_t i = 0; i < f.font.size(); ++i) f.font[i] = static_cast<uint8_t>(i * 37 + i / 16);
  // Tests that want a cursor set their own shape. Here it must not paint over the cells being
  // compared.
  f.cursorStart = 0x26;  // hidden
  return f;
}

uint32_t Colour(const machine::Frame& f, int colour) {
  const hosts::Rgb c = hosts::DacColour(f.dac, f.attributePalette[static_cast<size_t>(colour)]);
  // Packed as 0xRRGGBB, the form in which the image's pixels are compared.
  return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

void PutCell(machine::Frame& f, int column, int row, uint8_t code, uint8_t attribute) {
  f.text[static_cast<size_t>(160 * row + 2 * column)] = code;
  f.text[static_cast<size_t>(160 * row + 2 * column + 1)] = attribute;
}

// Checks every pixel of one cell: glyph bits in fg, the rest in bg, and
// the scan lines [cursorFirst, cursorLast] all fg.
void ExpectCell(const MonitorImage& image, const machine::Frame& f, int column, int row, uint8_t code, uint32_t fg,
                uint32_t bg, bool glyph, int cursorFirst = 99, int cursorLast = -1) {
  // A failed ASSERT leaves this helper at the first wrong pixel instead of reporting up to 128 of
  // them, but the calling test goes on.
  for (int line = 0; line < 16; ++line) {
    // With glyph false the bits are 0, so the cell is expected to be plain background, as in the
    // off phase of a blink.
    uint8_t bits = glyph ? f.font[static_cast<size_t>(16 * code + line)] : 0;
    // The default range, 99 to -1, is empty and means no cursor.
    if (line >= cursorFirst && line <= cursorLast) bits = 0xFF;
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(image.At(8 * column + x, 16 * row + line), (bits & (0x80 >> x)) ? fg : bg)
          << "cell " << column << "," << row << " line " << line << " x " << x;
  }
}

TEST(RenderMonitor, DrawsTextCellsFromTheFrameFontThroughPaletteAndDac) {
  machine::Frame f = TextFrame();
  PutCell(f, 0, 0, 0xC9, 0x3E);
  // The last cell, whose pixels end at (639, 399), the far corner of the image.
  PutCell(f, 79, 24, 'A', 0x4E);
  PutCell(f, 41, 12, 0xDB, 0x71);
  const MonitorImage image = hosts::RenderMonitor(f, {});
  ExpectCell(image, f, 0, 0, 0xC9, Colour(f, 14), Colour(f, 3), true);
  ExpectCell(image, f, 79, 24, 'A', Colour(f, 14), Colour(f, 4), true);
  ExpectCell(image, f, 41, 12, 0xDB, Colour(f, 1), Colour(f, 7), true);
}

TEST(RenderMonitor, BlinksCharactersWithBit7OrShowsABrightBackground) {
  machine::Frame f = TextFrame();
  PutCell(f, 5, 3, 'X', 0x9F);
  ExpectCell(hosts::RenderMonitor(f, {true, true}), f, 5, 3, 'X', Colour(f, 15), Colour(f, 1), true);
  // The phase is {cursor, characters}. With characters off the glyph disappears and its background
  // stays.
  ExpectCell(hosts::RenderMonitor(f, {true, false}), f, 5, 3, 'X', Colour(f, 15), Colour(f, 1), false);
  f.blinkEnabled = false;
  // With blinking disabled the off phase no longer hides the glyph, and attribute 9Fh selects
  // background 9 instead of 1.
  ExpectCell(hosts::RenderMonitor(f, {true, false}), f, 5, 3, 'X', Colour(f, 15), Colour(f, 9), true);
}

TEST(RenderMonitor, DrawsTheCursorInItsShapeWhileItsBlinkIsOn) {
  machine::Frame f = TextFrame();
  PutCell(f, 10, 5, 'q', 0x1E);
  f.cursorColumn = 10;
  f.cursorRow = 5;
  f.cursorStart = 0x05;  // the text-entry shape
  f.cursorEnd = 0x06;
  ExpectCell(hosts::RenderMonitor(f, {true, true}), f, 10, 5, 'q', Colour(f, 14), Colour(f, 1), true, 12, 13);
  ExpectCell(hosts::RenderMonitor(f, {false, true}), f, 10, 5, 'q', Colour(f, 14), Colour(f, 1), true);
  f.cursorStart = 0x26;
  f.cursorEnd = 0x07;
  ExpectCell(hosts::RenderMonitor(f, {true, true}), f, 10, 5, 'q', Colour(f, 14), Colour(f, 1), true);
}

struct CursorCase {
  uint8_t start, end;
  bool shown;
  int first, last;
};

class CursorLinesTable : public testing::TestWithParam<CursorCase> {};

TEST_P(CursorLinesTable, ScalesEightLineShapesAsTheVgaBiosDoes) {
  const CursorCase& c = GetParam();
  int first = -1, last = -1;
  ASSERT_EQ(hosts::CursorLines(c.start, c.end, first, last), c.shown);
  // For a hidden cursor the line numbers are not checked, so the zeros in those rows are only
  // fillers.
  if (c.shown) {
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CursorLinesTable,
                         testing::Values(CursorCase{0x06, 0x07, true, 14, 15},  // after a mode set
                                         CursorCase{0x05, 0x06, true, 12, 13},  // ShowCursor
                                         CursorCase{0x26, 0x07, false, 0, 0},   // HideCursor
                                         CursorCase{0x00, 0x07, true, 1, 15},   // a block
                                         CursorCase{0x00, 0x0F, true, 0, 15},   // 16-line values as given
                                         CursorCase{0x0D, 0x1F, true, 13, 15},  // clipped to the cell
                                         CursorCase{0x07, 0x06, false, 0, 0},   // start after end
                                         CursorCase{0x10, 0x11, false, 0, 0}));  // below the cell

TEST(RenderMonitor, DoublesGraphicsPixelsThroughTheDac) {
  machine::Frame f;
  f.modeSet = true;
  f.mode = 0x13;
  f.dac[3 * 7] = 63;
  f.dac[3 * 7 + 1] = 32;
  f.dac[3 * 7 + 2] = 1;
  f.dac[3 * 200 + 2] = 63;
  f.pixels[0] = 7;
  f.pixels[319 + 320 * 199] = 200;
  f.pixels[160 + 320 * 100] = 7;
  const MonitorImage image = hosts::RenderMonitor(f, {});
  // The six-bit parts 63, 32 and 1 widen to 255, 130 and 4.
  const uint32_t seven = 255u << 16 | 130u << 8 | 4u;
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      EXPECT_EQ(image.At(dx, dy), seven);
      // Source pixel (319, 199) covers 638 to 639 across and 398 to 399 down.
      EXPECT_EQ(image.At(638 + dx, 398 + dy), 255u);
      EXPECT_EQ(image.At(320 + dx, 200 + dy), seven);
    }
  // The neighbours must stay black, which shows that a pixel is doubled and spreads no further.
  EXPECT_EQ(image.At(2, 0), 0u);
  EXPECT_EQ(image.At(0, 2), 0u);
  EXPECT_EQ(image.At(637, 399), 0u);
}

TEST(BlinkPhaseAt, TurnsTheCursorEvery8FramesAndCharactersEvery16) {
  // The extra nanosecond puts the time just inside the frame instead of on its edge.
  const auto at = [](uint64_t frames) { return hosts::BlinkPhaseAt(frames * kFrameNs + 1); };
  EXPECT_TRUE(at(0).cursorOn && at(0).charactersOn);
  EXPECT_TRUE(at(7).cursorOn && at(7).charactersOn);
  EXPECT_TRUE(!at(8).cursorOn && at(8).charactersOn);
  EXPECT_TRUE(at(16).cursorOn && !at(16).charactersOn);
  EXPECT_TRUE(!at(24).cursorOn && !at(24).charactersOn);
  EXPECT_TRUE(at(32).cursorOn && at(32).charactersOn);
  EXPECT_EQ(hosts::NextBlinkChange(0), 8 * kFrameNs);
  // Asked exactly at a change, it must give the next one. Returning the same time would leave a
  // caller that sleeps until then with no wait at all.
  EXPECT_EQ(hosts::NextBlinkChange(8 * kFrameNs), 16 * kFrameNs);
}

TEST(FrameBlinks, OnlyWithAVisibleCursorOrABlinkingCharacterInTextMode) {
  machine::Frame f = TextFrame();
  EXPECT_FALSE(hosts::FrameBlinks(f));
  f.cursorStart = 0x06;
  EXPECT_TRUE(hosts::FrameBlinks(f));
  f.mode = 0x13;
  EXPECT_FALSE(hosts::FrameBlinks(f));
  // A fresh frame hides the cursor again, so what follows can blink only because of a character.
  f = TextFrame();
  // The search has to reach the last cell, and a space with bit 7 set counts although its blinking
  // can't be seen.
  PutCell(f, 79, 24, ' ', 0x87);
  EXPECT_TRUE(hosts::FrameBlinks(f));
  f.blinkEnabled = false;
  EXPECT_FALSE(hosts::FrameBlinks(f));
}

struct FitCase {
  int width, height;
  MonitorPlace place;
};

class FitMonitorTable : public testing::TestWithParam<FitCase> {};

TEST_P(FitMonitorTable, TakesTheLargestWholeStepAndKeepsTheShape) {
  const FitCase& c = GetParam();
  const MonitorPlace place = hosts::FitMonitor(c.width, c.height);
  EXPECT_EQ(place, c.place) << c.width << "x" << c.height << " gave " << place.x << "," << place.y << " "
                            << place.width << "x" << place.height;
}

// From 640 x 400 up the scale is a whole number: 1919 x 1199 is one pixel short of 3, so it gets 2
// and margins of 639 / 2 = 319 and 399 / 2 = 199. Smaller windows shrink the picture by the
// tighter side: 300 lines allow a width of 480, which leaves 160 on each side of 800. An empty
// window gives an empty place.
INSTANTIATE_TEST_SUITE_P(Cases, FitMonitorTable,
                         testing::Values(FitCase{640, 400, {0, 0, 640, 400}}, FitCase{1280, 800, {0, 0, 1280, 800}},
                                         FitCase{1300, 900, {10, 50, 1280, 800}},
                                         FitCase{1919, 1199, {319, 199, 1280, 800}},
                                         FitCase{700, 400, {30, 0, 640, 400}}, FitCase{320, 400, {0, 100, 320, 200}},
                                         FitCase{800, 300, {160, 0, 480, 300}}, FitCase{0, 0, {0, 0, 0, 0}}));

}  // namespace
