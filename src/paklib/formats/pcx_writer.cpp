/*
 * Builds the file in one buffer: a zeroed header with the used fields set, each row packed into
 * runs through a padded line buffer, then the marker and the palette.
 */
#include "paklib/formats/pcx_writer.h"

#include <algorithm>

#include "core/pcx_format.h"

namespace paklib::formats {
namespace {

constexpr uint8_t kVersion = 5;
constexpr uint8_t kRunFlag = 0xC0;
constexpr int kLongestRun = 63;
constexpr uint16_t kDotsPerInch = 72;

void PutLe16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

std::vector<uint8_t> EncodePcx(const IndexedPicture& picture, const Palette& palette) {
  // Rounds up to even: 5 becomes 6, 320 stays.
  const uint32_t lineBytes = picture.width + (picture.width & 1);
  std::vector<uint8_t> out(core::kPcxHeaderBytes, 0);
  out[0] = core::kPcxManufacturer;
  out[1] = kVersion;
  out[2] = 1;
  out[3] = core::kPcxBitsPerPixel;
  // Last coordinates, not counts: 320 is stored as 319, and a side must be at least 1.
  PutLe16(&out[8], picture.width - 1);
  PutLe16(&out[10], picture.height - 1);
  PutLe16(&out[12], kDotsPerInch);
  PutLe16(&out[14], kDotsPerInch);
  out[65] = 1;
  PutLe16(&out[66], lineBytes);
  PutLe16(&out[68], 1);
  // The padding byte of an odd width is never overwritten and stays 0.
  std::vector<uint8_t> line(lineBytes, 0);
  for (uint32_t y = 0; y < picture.height; ++y) {
    std::copy_n(picture.pixels.begin() + static_cast<ptrdiff_t>(y) * picture.width, picture.width, line.begin());
    // Runs never cross a line's end.
    for (uint32_t x = 0; x < lineBytes;) {
      const uint8_t value = line[x];
      int run = 1;
      while (x + run < lineBytes && run < kLongestRun && line[x + run] == value) ++run;
      // A lone byte below 0xC0 stands for itself; from 0xC0 up it would read as a run count, so it
      // gets a count of 1. Seven 5s give C7 05, a lone C8 gives C1 C8.
      if (run > 1 || value >= kRunFlag) out.push_back(static_cast<uint8_t>(kRunFlag | run));
      out.push_back(value);
      x += static_cast<uint32_t>(run);
    }
  }
  out.push_back(core::kPcxPaletteMarker);
  for (const Rgb& colour : palette) out.insert(out.end(), {colour.r, colour.g, colour.b});
  return out;
}

}  // namespace paklib::formats
