// .lmp pictures (core/lmp_picture.h has the layout): reading one out of an
// entry's bytes and writing one.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "paklib/formats/picture.h"

namespace paklib::formats {

// The picture when the bytes are exactly one (width and height above 0,
// 8 + width x height bytes); nothing otherwise.
std::optional<IndexedPicture> DecodeLmp(std::span<const uint8_t> bytes);
// Whether an entry's first 8 bytes and its size make it a picture.
bool IsLmpPicture(std::span<const uint8_t> header, uint64_t entrySize);
std::vector<uint8_t> EncodeLmp(const IndexedPicture& picture);

}  // namespace paklib::formats
