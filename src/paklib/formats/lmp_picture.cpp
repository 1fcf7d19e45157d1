/*
 * Converts between an .lmp entry's bytes and an indexed picture: two little-endian 32-bit sizes,
 * then the pixels unchanged.
 */
#include "paklib/formats/lmp_picture.h"

#include <algorithm>

#include "core/little_endian.h"
#include "core/lmp_picture.h"

namespace paklib::formats {

// The length is tested first, so a header that is too short is never read from.
bool IsLmpPicture(std::span<const uint8_t> header, uint64_t entrySize) {
  return header.size() >= core::kLmpHeaderBytes &&
         core::IsWholeLmp(core::ReadLe32(header.data()), core::ReadLe32(header.data() + 4), entrySize);
}

std::optional<IndexedPicture> DecodeLmp(std::span<const uint8_t> bytes) {
  if (!IsLmpPicture(bytes, bytes.size())) return std::nullopt;
  IndexedPicture picture;
  // The check above has already turned away sizes of 0 or less, so the cast to unsigned keeps the
  // value.
  picture.width = static_cast<uint32_t>(core::ReadLe32(bytes.data()));
  picture.height = static_cast<uint32_t>(core::ReadLe32(bytes.data() + 4));
  picture.pixels.assign(bytes.begin() + core::kLmpHeaderBytes, bytes.end());
  return picture;
}

std::vector<uint8_t> EncodeLmp(const IndexedPicture& picture) {
  // The length follows the pixels, which must number width x height: 64 x 32 gives 8 + 2048 = 2056
  // bytes.
  std::vector<uint8_t> bytes(core::kLmpHeaderBytes + picture.pixels.size());
  core::WriteLe32(bytes.data(), static_cast<int32_t>(picture.width));
  core::WriteLe32(bytes.data() + 4, static_cast<int32_t>(picture.height));
  std::copy(picture.pixels.begin(), picture.pixels.end(), bytes.begin() + core::kLmpHeaderBytes);
  return bytes;
}

}  // namespace paklib::formats
