/*
 * Cuts an entry's fixed name field into the strings extraction works with. DosPath stops at the
 * first zero byte, while SlashCount and PathComponent scan the whole field and so agree on how
 * many components there are.
 */
#include "pack/entry_names.h"

#include <algorithm>

#include "core/safe_names.h"
#include "pack/pack_directory.h"
#include "pack/safe_names.h"

namespace {

const std::array<uint8_t, kNameBytes>& Field(uint16_t entry) { return Directory.entries[entry].name; }

// 0-based index of the first zero byte, or 56.
size_t NameEnd(const std::array<uint8_t, kNameBytes>& field) {
  return static_cast<size_t>(std::find(field.begin(), field.end(), 0) - field.begin());
}

// The range includes from but not to, so equal values give an empty string.
std::string Bytes(const std::array<uint8_t, kNameBytes>& field, size_t from, size_t to) {
  return std::string(field.begin() + static_cast<std::ptrdiff_t>(from), field.begin() + static_cast<std::ptrdiff_t>(to));
}

}  // namespace

std::string ShortName(uint16_t entry) { return std::string(core::BareName(NameField(entry))); }

std::string DosPath(uint16_t entry) {
  const auto& field = Field(entry);
  std::string path = Bytes(field, 0, NameEnd(field));
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

uint8_t SlashCount(uint16_t entry) {
  const auto& field = Field(entry);
  return static_cast<uint8_t>(std::count(field.begin(), field.end(), '/'));
}

std::string PathComponent(uint16_t entry, uint8_t k) {
  // Without this test, --k would wrap from 0 to 255.
  if (k == 0) return {};
  const auto& field = Field(entry);
  size_t start = 0;
  for (size_t pos = 0; pos < kNameBytes; ++pos) {
    if (field[pos] != '/') continue;
    // For "a/b/c" and k = 2, the slash at index 1 moves start to 2 and the one at index 3 returns
    // "b".
    if (--k == 0) return Bytes(field, start, pos);
    start = pos + 1;
  }
  return {};
}
