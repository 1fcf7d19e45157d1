// 256-colour PCX pictures of any size (core/pcx_format.h has the layout):
// one plane of 8 bits, run-length encoded, the palette at the end.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "paklib/formats/palette.h"
#include "paklib/formats/picture.h"

namespace paklib::formats {

struct PcxPicture {
  IndexedPicture picture;
  Palette palette;
};

// The picture and its own palette, or `why` says what it is not: not a
// 256-colour PCX (header, planes, line length), or no palette at its end.
// Lines the data ends before are 0; bytes past a line's width are dropped.
// A picture larger than its data can fill (63 pixels a byte) is refused.
std::optional<PcxPicture> DecodePcx(std::span<const uint8_t> bytes, std::string& why);

}  // namespace paklib::formats
