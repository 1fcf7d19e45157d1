/*
 * Computes the 256 palette entries and the indices that drawing code uses for them. MakePalette
 * places the colour ramps through Shade itself, so the two cannot disagree about where a hue lies.
 */
#include "palette.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

constexpr int kSafeGreys = 16;
constexpr int kRamps = 32;
constexpr int kWarm = 240;

struct Rgb {
  double r, g, b;
};

// Row n belongs to the Hue with value n, so the order here must follow the enum.
constexpr Rgb kHues[] = {
    {63, 10, 8},  {63, 32, 4},  {63, 58, 10}, {40, 63, 8},  {8, 52, 12},  {6, 44, 40}, {10, 60, 63},
    {24, 44, 63}, {8, 16, 63},  {36, 16, 63}, {58, 10, 52}, {63, 36, 48}, {50, 32, 18},
};

void Put(Palette& palette, int index, double r, double g, double b) {
  // 89 is the top of the warm ramp, the highest value stored.
  auto component = [](double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 89L)); };
  palette[3 * index] = component(r);
  palette[3 * index + 1] = component(g);
  palette[3 * index + 2] = component(b);
}

}  // namespace

uint8_t Grey(int level) { return static_cast<uint8_t>(kSafeGreys + std::clamp(level, 0, 15)); }

// The clamp keeps a level from spilling into the next hue: Orange at level 3 is 32 + 16 + 3 = 51,
// and level 20 gives 63, the same as 15.
uint8_t Shade(Hue hue, int level) {
  return static_cast<uint8_t>(kRamps + 16 * static_cast<int>(hue) + std::clamp(level, 0, 15));
}

Palette MakePalette() {
  Palette palette{};
  for (int i = 0; i < 16; ++i) {
    Put(palette, i, i * 82.0 / 15, i * 82.0 / 15, i * 82.0 / 15);
    Put(palette, kSafeGreys + i, i * 63.0 / 15, i * 63.0 / 15, i * 63.0 / 15);
    Put(palette, kWarm + i, i * 89.0 / 15, i * 74.0 / 15, i * 46.0 / 15);
  }
  for (int hue = 0; hue < 13; ++hue) {
    const Rgb& base = kHues[hue];
    for (int level = 0; level < 16; ++level) {
      // Dark to full colour over twelve levels, then towards white.
      double strength = std::min(1.0, (level + 1) / 12.0);
      // Level 11 is the pure colour; level 15 is 0.6 white, so a component of 10 becomes 10 * 0.4
      // + 63 * 0.6 = 41.8, stored as 42.
      double white = level > 11 ? (level - 11) * 0.15 : 0.0;
      auto mix = [&](double c) { return std::min(63.0, c * strength * (1 - white) + 63 * white); };
      Put(palette, Shade(static_cast<Hue>(hue), level), mix(base.r), mix(base.g), mix(base.b));
    }
  }
  return palette;
}

}  // namespace tools
