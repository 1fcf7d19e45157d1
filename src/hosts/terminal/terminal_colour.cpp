/*
 * Reduces an RGB colour to a curses number for the given depth, either by packing it or by
 * searching for the least weighted distance. Nearest256 weighs one colour cube candidate against
 * one grey, while Nearest16 tries its whole table. No state is kept, so equal colours give equal
 * numbers.
 */
#include "hosts/terminal/terminal_colour.h"

#include <cstdlib>
#include <limits>

namespace hosts {
namespace {

// The 16 basic colours as a VGA shows them, in curses order.
constexpr Rgb kBasic[16] = {
    {0, 0, 0},       {170, 0, 0},    {0, 170, 0},    {170, 85, 0},  {0, 0, 170},     {170, 0, 170},
    {0, 170, 170},   {170, 170, 170}, {85, 85, 85},  {255, 85, 85}, {85, 255, 85},   {255, 255, 85},
    {85, 85, 255},   {255, 85, 255}, {85, 255, 255}, {255, 255, 255},
};

constexpr int kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

// "Redmean" distance: cheap and close enough to how eyes weigh the channels.
long Distance(Rgb a, Rgb b) {
  // Red's weight rises from 2 to nearly 3 with the mean red while blue's falls; the result is
  // squared, so it serves only for comparison.
  const long mean = (long{a.r} + b.r) / 2;
  const long dr = long{a.r} - b.r, dg = long{a.g} - b.g, db = long{a.b} - b.b;
  return ((512 + mean) * dr * dr >> 8) + 4 * dg * dg + ((767 - mean) * db * db >> 8);
}

int NearestCubeStep(uint8_t v) {
  int best = 0;
  // A tie keeps the lower step: 115 lies 20 from both 95 and 135 and stays at step 1.
  for (int i = 1; i < 6; ++i)
    if (std::abs(kCubeLevel[i] - v) < std::abs(kCubeLevel[best] - v)) best = i;
  return best;
}

}  // namespace

int Nearest256(Rgb c) {
  const int r = NearestCubeStep(c.r), g = NearestCubeStep(c.g), b = NearestCubeStep(c.b);
  const Rgb cube{static_cast<uint8_t>(kCubeLevel[r]), static_cast<uint8_t>(kCubeLevel[g]),
                 static_cast<uint8_t>(kCubeLevel[b])};
  const int average = (c.r + c.g + c.b) / 3;
  // Rounds to the ramp 8, 18 up to 238; without the upper clamp an average of 243 would give step
  // 24 and index 256.
  const int step = average < 8 ? 0 : average > 238 ? 23 : (average - 3) / 10;
  const uint8_t level = static_cast<uint8_t>(8 + 10 * step);
  const Rgb grey{level, level, level};
  // A tie goes to the cube. For {170, 85, 0} the steps are 3, 1 and 0, which give index 130.
  if (Distance(c, grey) < Distance(c, cube)) return 232 + step;
  return 16 + 36 * r + 6 * g + b;
}

int Nearest16(Rgb c) {
  int best = 0;
  long bestDistance = std::numeric_limits<long>::max();
  for (int i = 0; i < 16; ++i) {
    const long d = Distance(c, kBasic[i]);
    if (d < bestDistance) bestDistance = d, best = i;
  }
  return best;
}

int TerminalColour(Rgb c, ColourDepth depth) {
  switch (depth) {
    case ColourDepth::Direct: {
      const int packed = c.r << 16 | c.g << 8 | c.b;
      // Direct terminfo entries send numbers below 8 as the basic colours.
      return packed < 8 ? packed | 0x010100 : packed;
    }
    case ColourDepth::Palette256:
      return Nearest256(c);
    case ColourDepth::Basic16:
    case ColourDepth::Basic8:
      return Nearest16(c);
    case ColourDepth::None:
      break;
  }
  return 0;
}

}  // namespace hosts
