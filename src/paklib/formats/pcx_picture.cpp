/*
 * Decodes a PCX held in memory: the header and trailer are checked against the byte count first,
 * then the runs are expanded into lines of the stored length and each line is cut to the picture's
 * width. No pixel memory is taken until the checks have passed.
 */
#include "paklib/formats/pcx_picture.h"

#include <algorithm>

#include "core/pcx_format.h"

namespace paklib::formats {
namespace {

constexpr uint64_t kMostPixelsPerByte = 63;

}  // namespace

std::optional<PcxPicture> DecodePcx(std::span<const uint8_t> bytes, std::string& why) {
  const uint64_t size = bytes.size();
  // Must come first: it keeps the header reads and both subtractions below in range.
  if (size < core::kPcxHeaderBytes + core::kPcxTrailerBytes) {
    why = "too short for a PCX picture with a palette";
    return std::nullopt;
  }
  const uint8_t* header = bytes.data();
  const uint8_t planes = header[65];
  const uint32_t lineBytes = core::ReadLe16(header + 66);
  // In 32 bits: a window of 65536 pixels does not wrap to 0 here.
  const uint32_t width = uint32_t{core::ReadLe16(header + 8)} - core::ReadLe16(header + 4) + 1;
  // Both corners are inclusive: rows 0 to 199 make 199 - 0 + 1 = 200.
  const uint32_t height = uint32_t{core::ReadLe16(header + 10)} - core::ReadLe16(header + 6) + 1;
  if (header[0] != core::kPcxManufacturer || header[2] != 1 || header[3] != core::kPcxBitsPerPixel || planes != 1) {
    why = "not a 256-colour PCX picture (one plane of 8 bits, run-length encoded)";
    return std::nullopt;
  }
  // A reversed window would have wrapped the width or height, and a line shorter than the width
  // would let the copy below run into the next line.
  if (core::ReadLe16(header + 8) < core::ReadLe16(header + 4) || core::ReadLe16(header + 10) < core::ReadLe16(header + 6) ||
      lineBytes < width) {
    why = "its window or line length makes no picture";
    return std::nullopt;
  }
  const uint64_t trailer = size - core::kPcxTrailerBytes;
  // For 320 x 200 with 320-byte lines, 64000 pixels need at least 1016 bytes here, as 1015 x 63 is
  // 63945.
  const uint64_t data = trailer - core::kPcxHeaderBytes;
  // A byte of data makes at most 63 pixels: a picture larger than that is
  // cut short, and its size is not worth the memory.
  if (uint64_t{lineBytes} * height > kMostPixelsPerByte * data) {
    why = "its data is too short for its " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    return std::nullopt;
  }
  if (bytes[trailer] != core::kPcxPaletteMarker) {
    why = "it has no palette at its end";
    return std::nullopt;
  }
  PcxPicture out;
  // The dereference relies on kPcxTrailerBytes spanning the marker and kPaletteFileBytes more;
  // with fewer, PaletteFromFile gives nothing.
  out.palette = *PaletteFromFile(bytes.subspan(trailer + 1));
  std::vector<uint8_t> lines(static_cast<size_t>(lineBytes) * height, 0);
  core::DecodePcxRuns(bytes.subspan(core::kPcxHeaderBytes, data), lines);
  out.picture.width = width;
  out.picture.height = height;
  out.picture.pixels.resize(static_cast<size_t>(width) * height);
  for (uint32_t y = 0; y < height; ++y)
    std::copy_n(lines.begin() + static_cast<ptrdiff_t>(y) * lineBytes, width,
                out.picture.pixels.begin() + static_cast<ptrdiff_t>(y) * width);
  return out;
}

}  // namespace paklib::formats
