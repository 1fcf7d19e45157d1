// A picture as the formats here hold it: palette indices, row by row from
// the top, with no padding.
#pragma once
#include <cstdint>
#include <vector>

namespace paklib::formats {

struct IndexedPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width x height

  bool operator==(const IndexedPicture&) const = default;
};

}  // namespace paklib::formats
