// The 256 colours of a picture, 8-bit red, green, blue each, and where
// they come from: a pack's own gfx/palette.lmp, a palette file (768 bytes
// of the same layout) or the palette the full-screen program shows.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace paklib::formats {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 256>;

inline constexpr size_t kPaletteFileBytes = 768;

// The bytes the build takes from the full-screen program's block, as it
// sends them to the DAC (program_palette.cmake writes it).
extern const std::array<uint8_t, 768> kProgramPalette;

// The palette of a palette file or gfx/palette.lmp: its first 768 bytes as
// stored; nothing when it is shorter.
std::optional<Palette> PaletteFromFile(std::span<const uint8_t> bytes);
// The full-screen program's palette as its viewer shows it: each byte sent
// through the DAC's six bits and scaled to 0..255.
Palette ViewerPalette();

// The index of the colour nearest to (r, g, b) by the squared distance in
// RGB, (dr^2 + dg^2 + db^2); the lowest index of equal ones.
uint8_t NearestColour(const Palette& palette, Rgb colour);

}  // namespace paklib::formats
