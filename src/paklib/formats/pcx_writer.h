// Writing 256-colour PCX pictures (core/pcx_format.h has the layout):
// version 5, one plane of 8 bits, lines of an even byte count, the palette
// at the end.
#pragma once
#include <cstdint>
#include <vector>

#include "paklib/formats/palette.h"
#include "paklib/formats/picture.h"

namespace paklib::formats {

// The picture must be at most 65535 pixels on a side.
std::vector<uint8_t> EncodePcx(const IndexedPicture& picture, const Palette& palette);

}  // namespace paklib::formats
