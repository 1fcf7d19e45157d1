/*
 * Turns flat red, green, blue triples, either stored bytes or the program's DAC values, into a
 * 256-entry table, and finds the table's closest entry for a colour. Nothing is kept between
 * calls.
 */
#include "paklib/formats/palette.h"

#include <limits>

#include "core/dac_colour.h"

namespace paklib::formats {

std::optional<Palette> PaletteFromFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < kPaletteFileBytes) return std::nullopt;
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
  return palette;
}

Palette ViewerPalette() {
  Palette palette;
  for (size_t i = 0; i < palette.size(); ++i)
    palette[i] = {core::ShownDacComponent(kProgramPalette[3 * i]), core::ShownDacComponent(kProgramPalette[3 * i + 1]),
                  core::ShownDacComponent(kProgramPalette[3 * i + 2])};
  return palette;
}

uint8_t NearestColour(const Palette& palette, Rgb colour) {
  const auto square = [](int d) { return d * d; };
  int best = 0;
  int bestDistance = std::numeric_limits<int>::max();
  for (int i = 0; i < 256; ++i) {
    const Rgb& c = palette[static_cast<size_t>(i)];
    const int distance = square(c.r - colour.r) + square(c.g - colour.g) + square(c.b - colour.b);
    // Strictly less, so the first of equal distances wins. The largest distance, 3 x 255 x 255 =
    // 195075, fits an int.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
      // No later entry can be nearer than an exact match.
      if (distance == 0) break;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace paklib::formats
