// PNG files through libpng: indexed pictures written with their palette,
// and any PNG read back either by its palette indices or as 8-bit RGBA.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "paklib/formats/palette.h"
#include "paklib/formats/picture.h"

namespace paklib::formats {

// The largest side read: a picture of more is refused, not allocated.
inline constexpr uint32_t kMostPngSide = 8192;

// An 8-bit indexed PNG of the picture with all 256 colours; with
// `transparent`, colour 255 fully transparent (a tRNS chunk). Fails
// (nothing, `why` set) only for a picture of no pixels or on libpng's error.
std::optional<std::vector<uint8_t>> EncodePng(const IndexedPicture& picture, const Palette& palette, bool transparent,
                                              std::string& why);

struct PngPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  bool indexed = false;
  // Indexed: one index a pixel. Else four bytes a pixel: red, green, blue, alpha.
  std::vector<uint8_t> pixels;
  // Indexed: the alpha of each palette entry (255 where the file gives none).
  std::array<uint8_t, 256> alpha{};
  // Indexed: the file's palette (black past its last entry).
  Palette palette{};
};

// Reads any PNG (every bit depth and colour type, interlaced or not).
// Fails (nothing, `why` set) on a malformed file or one larger than
// kMostPngSide on a side.
std::optional<PngPixels> DecodePng(std::span<const uint8_t> bytes, std::string& why);

}  // namespace paklib::formats
