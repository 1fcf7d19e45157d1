/*
 * Checks the two steps that turn an emulated colour into a terminal's colour number: DacColour
 * widens a DAC entry to eight bits per part, and TerminalColour maps that RGB value to what a
 * given colour depth can show. A table covers the depths, and a sweep checks the range of the
 * 256-colour search.
 */
#include <gtest/gtest.h>

#include "hosts/terminal/terminal_colour.h"

namespace {

using hosts::ColourDepth;
using hosts::Rgb;

TEST(DacColour, ScalesSixBitsToEightAndDropsTheHighBits) {
  std::array<uint8_t, 768> dac{};
  dac[3 * 7 + 0] = 63;
  // Full scale 63 becomes 255, so a value grows by 255 / 63: 42 gives 170 and 21 gives 85.
  dac[3 * 7 + 1] = 42;
  dac[3 * 7 + 2] = 0xFF;  // a byte with high bits set keeps its low six: 63
  EXPECT_EQ(hosts::DacColour(dac, 7), (Rgb{255, 170, 255}));
  dac[3 * 9 + 0] = 21;
  dac[3 * 9 + 1] = 1;
  EXPECT_EQ(hosts::DacColour(dac, 9), (Rgb{85, 4, 0}));
}

struct ColourCase {
  Rgb colour;
  ColourDepth depth;
  int expected;
};

class TerminalColourTable : public testing::TestWithParam<ColourCase> {};

TEST_P(TerminalColourTable, PicksTheTerminalsColour) {
  EXPECT_EQ(hosts::TerminalColour(GetParam().colour, GetParam().depth), GetParam().expected);
}

// Cube colours are numbered 16 + 36r + 6g + b with levels 0, 95, 135, 175, 215 and 255, so {95,
// 135, 175} is 16 + 36 + 12 + 3 = 67. The grey ramp starts at 232 with level 8 and rises by 10, so
// 128 is 232 + 12 = 244.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalColourTable,
    testing::Values(
        // 24-bit colour is exact, but numbers below 8 would be read as basic colours.
        ColourCase{{255, 255, 85}, ColourDepth::Direct, 0xFFFF55},
        ColourCase{{0, 0, 170}, ColourDepth::Direct, 0x0000AA},
        ColourCase{{0, 0, 0}, ColourDepth::Direct, 0x010100},
        // 256 colours: cube corners, a cube colour, greys from the ramp.
        ColourCase{{0, 0, 0}, ColourDepth::Palette256, 16}, ColourCase{{255, 0, 0}, ColourDepth::Palette256, 196},
        ColourCase{{255, 255, 255}, ColourDepth::Palette256, 231},
        ColourCase{{95, 135, 175}, ColourDepth::Palette256, 67},
        ColourCase{{128, 128, 128}, ColourDepth::Palette256, 244},
        ColourCase{{85, 85, 85}, ColourDepth::Palette256, 240},
        ColourCase{{0, 170, 170}, ColourDepth::Palette256, 37},
        // 16 colours in curses order: VGA blue is 4, brown 3, yellow 11.
        ColourCase{{0, 0, 170}, ColourDepth::Basic16, 4}, ColourCase{{170, 85, 0}, ColourDepth::Basic16, 3},
        ColourCase{{255, 255, 85}, ColourDepth::Basic16, 11}, ColourCase{{85, 85, 85}, ColourDepth::Basic16, 8},
        ColourCase{{200, 20, 10}, ColourDepth::Basic16, 1}, ColourCase{{240, 240, 250}, ColourDepth::Basic16, 15},
        ColourCase{{255, 255, 85}, ColourDepth::Basic8, 11}, ColourCase{{12, 34, 56}, ColourDepth::None, 0}));

TEST(Nearest256, NeverPicksTheUserDefinedFirstSixteen) {
  // Steps of 5 from 0 end exactly on 255, so both extremes are tried.
  for (int v = 0; v < 256; v += 5) {
    const uint8_t c = static_cast<uint8_t>(v);
    EXPECT_GE(hosts::Nearest256({c, static_cast<uint8_t>(255 - c), c}), 16);
    EXPECT_LE(hosts::Nearest256({c, c, c}), 255);
  }
}

}  // namespace
