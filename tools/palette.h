// The picture palette appended to the program: 256 x (red, green, blue).
//
//   0- 15  grey ramp round(i * 82 / 15); the DAC keeps six bits, so the
//          top four (66, 71, 77, 82) show dark
//  16- 31  grey ramp 0..63, safe to show
//  32-239  thirteen colour ramps of 16 levels, dark to light, all 0..63
// 240-255  a warm ramp up to 89, wrapping in the DAC like the first one
#pragma once
#include <array>
#include <cstdint>

namespace tools {

using Palette = std::array<uint8_t, 768>;

enum class Hue { Red, Orange, Yellow, Lime, Green, Teal, Cyan, Sky, Blue, Violet, Magenta, Pink, Brown };

Palette MakePalette();

// Index of a safe grey, level 0 (black) to 15 (white).
uint8_t Grey(int level);
// Index of a colour ramp's level, 0 (darkest) to 15 (lightest).
uint8_t Shade(Hue hue, int level);

}  // namespace tools
