// A picture entry (.lmp), as both programs read it (little-endian):
//   0  4  width   signed
//   4  4  height  signed
//   8  width x height palette indices, row by row from the top
#pragma once
#include <cstdint>

namespace core {

inline constexpr uint32_t kLmpHeaderBytes = 8;
// The largest picture the full-screen viewer shows: its graphics screen.
inline constexpr int32_t kViewerWidth = 320;
inline constexpr int32_t kViewerHeight = 200;

// Whether the viewer draws a picture of this size; it shows nothing for a
// larger or negative one.
constexpr bool ViewerShows(int32_t width, int32_t height) {
  return width >= 0 && height >= 0 && width <= kViewerWidth && height <= kViewerHeight;
}

// Whether an entry of entrySize bytes is exactly a picture of this size,
// both sides above 0: what may be handed out as an image file.
constexpr bool IsWholeLmp(int32_t width, int32_t height, uint64_t entrySize) {
  return width > 0 && height > 0 &&
         entrySize == kLmpHeaderBytes + static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
}

}  // namespace core
