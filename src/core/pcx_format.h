// 256-colour PCX pictures, the part both programs read (little-endian):
//   0         1    manufacturer, must be 10
//   1         1    version
//   2         1    encoding, 1 = run-length
//   3         1    bits per pixel, 8
//   4..11     2x4  Xmin, Ymin, Xmax, Ymax: the picture's window
//   65        1    planes
//   66        2    bytes per line of one plane
//   128       ...  run-length encoded pixels, line by line
//   size-769  1    palette marker 12
//   size-768  768  palette, 256 x (red, green, blue), 8 bits each
// A byte of 192 or more is a run of (byte and 63) copies of the next byte;
// any other byte is one pixel.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/little_endian.h"

namespace core {

inline constexpr uint32_t kPcxHeaderBytes = 128;
inline constexpr uint32_t kPcxTrailerBytes = 769;  // marker and palette
inline constexpr uint8_t kPcxManufacturer = 10;
inline constexpr uint8_t kPcxBitsPerPixel = 8;
inline constexpr uint8_t kPcxPaletteMarker = 12;

// The window's width and height, in 16 bits as the fields are (a window
// whose end lies before its start wraps).
inline uint16_t PcxWidth(const uint8_t* header) {
  return static_cast<uint16_t>(ReadLe16(header + 8) - ReadLe16(header + 4) + 1);
}
inline uint16_t PcxHeight(const uint8_t* header) {
  return static_cast<uint16_t>(ReadLe16(header + 10) - ReadLe16(header + 6) + 1);
}

// Decodes the runs of `data` into `pixels` until either is used up; a run
// byte with no byte behind it repeats 0. Returns the pixels written.
size_t DecodePcxRuns(std::span<const uint8_t> data, std::span<uint8_t> pixels);

}  // namespace core
