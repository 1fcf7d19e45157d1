/*
 * Collects the readable pictures of a WAD2 file held in memory. ReadWadPictures checks the lump
 * table as a whole, then takes the records in table order: ReadLump picks the layout by name and
 * type, and Pixels checks the bounds and copies. A broken table fails the call, while a broken
 * lump only adds a line to notReadable and the loop goes on.
 */
#include "paklib/formats/wad2_pictures.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"

namespace paklib::formats {
namespace {

constexpr uint64_t kHeaderBytes = 12;
constexpr uint64_t kLumpBytes = 32;
constexpr size_t kLumpNameBytes = 16;
constexpr uint8_t kQpic = 'B';
constexpr uint8_t kMiptex = 'D';
constexpr uint32_t kConcharsSide = 128;
constexpr uint64_t kMiptexHeaderBytes = 40;

bool IsConchars(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return lower == "conchars";
}

// width x height indices at `at` of `lump`, or why not.
std::string Pixels(std::span<const uint8_t> lump, uint64_t at, uint64_t width, uint64_t height, IndexedPicture& out) {
  if (width == 0 || height == 0) return "its width or height is 0";
  // `at` is tested first so the subtraction cannot wrap, and the product of two 32-bit sides fits
  // in 64 bits.
  if (at > lump.size() || width * height > lump.size() - at) return "its pixels run past the lump's end";
  out.width = static_cast<uint32_t>(width);
  out.height = static_cast<uint32_t>(height);
  out.pixels.assign(lump.begin() + static_cast<ptrdiff_t>(at), lump.begin() + static_cast<ptrdiff_t>(at + width * height));
  return {};
}

// Why a picture lump gives no picture, or "" with `out` filled.
std::string ReadLump(std::span<const uint8_t> lump, uint8_t type, const std::string& name, IndexedPicture& out) {
  // This layout has no header, so the name and the exact size, 128 x 128 = 16384 bytes, must mark
  // it; at another size the lump is read by its type.
  if (IsConchars(name) && lump.size() == kConcharsSide * kConcharsSide)
    return Pixels(lump, 0, kConcharsSide, kConcharsSide, out);
  if (type == kQpic) {
    if (lump.size() < 8) return "it is too short for a picture's size";
    // Two sides of 4 bytes, then the pixels: a 16 x 16 picture needs 8 + 256 = 264 bytes.
    return Pixels(lump, 8, core::ReadLeU32(lump.data()), core::ReadLeU32(lump.data() + 4), out);
  }
  if (lump.size() < kMiptexHeaderBytes) return "it is too short for a texture's header";
  return Pixels(lump, core::ReadLeU32(lump.data() + 24), core::ReadLeU32(lump.data() + 16), core::ReadLeU32(lump.data() + 20), out);
}

}  // namespace

bool IsWad2(std::span<const uint8_t> bytes) { return bytes.size() >= 4 && std::memcmp(bytes.data(), "WAD2", 4) == 0; }

bool ReadWadPictures(std::span<const uint8_t> bytes, WadPictures& out, std::string& why) {
  if (!IsWad2(bytes) || bytes.size() < kHeaderBytes) {
    why = "not a WAD2 file";
    return false;
  }
  const uint64_t count = core::ReadLeU32(bytes.data() + 4);
  const uint64_t table = core::ReadLeU32(bytes.data() + 8);
  // Dividing bounds the count without a product: with 100 bytes and a table at 36, (100 - 36) / 32
  // allows 2 records.
  if (table > bytes.size() || count > (bytes.size() - table) / kLumpBytes) {
    why = "its lump table runs past the file's end";
    return false;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* record = bytes.data() + table + kLumpBytes * i;
    const char* nameField = reinterpret_cast<const char*>(record + 16);
    // A name that fills all 16 bytes has no closing zero, so the field bounds the length.
    const std::string name(nameField, strnlen(nameField, kLumpNameBytes));
    const uint8_t type = record[12];
    // Lumps of other types are passed over without a note.
    if (type != kQpic && type != kMiptex && !IsConchars(name)) continue;
    const uint64_t at = core::ReadLeU32(record);
    const uint64_t size = core::ReadLeU32(record + 4);
    const std::string label = "lump " + std::to_string(i + 1) + " (" + name + ")";
    if (record[13] != 0) {
      out.notReadable.push_back(label + ": it is compressed");
      continue;
    }
    // Tested before subspan, which does not check its range itself.
    if (at > bytes.size() || size > bytes.size() - at) {
      out.notReadable.push_back(label + ": it runs past the file's end");
      continue;
    }
    WadPicture picture{name, {}};
    const std::string fault = ReadLump(bytes.subspan(at, size), type, name, picture.picture);
    if (!fault.empty()) {
      out.notReadable.push_back(label + ": " + fault);
      continue;
    }
    out.pictures.push_back(std::move(picture));
  }
  return true;
}

}  // namespace paklib::formats
