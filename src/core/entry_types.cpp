/*
 * Compares the four bytes at a name's first dot with a table of extensions and turns the resulting
 * code into a display name. The comparison is case-sensitive, and "a.b.wav" stays Unknown because
 * only its first dot counts.
 */
#include "core/entry_types.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/little_endian.h"

namespace core {
namespace {

// Indexed by EntryType, so the order must follow the enum.
constexpr std::array<std::string_view, kEntryTypeCount> kTypeNames = {
    "Unknown! ", "WAV Sound", "Map/Level", "3D Model ", "Sprite   ", "Obj Data ",
    "Wad File ", "Config   ", "RAW Text ", "Demo     ", "RAW GFX  ", "Resource "};

// In the order they are tried; their codes are 1 to 10.
constexpr std::array<const char*, 10> kExtensions = {".wav", ".bsp", ".mdl", ".spr", ".dat",
                                                     ".wad", ".cfg", ".bin", ".dem", ".lmp"};

}  // namespace

EntryType ClassifyEntry(const PackEntry& entry) {
  const auto dot = std::find(entry.name.begin(), entry.name.end(), '.');
  if (dot == entry.name.end()) return Unknown;
  // The four extra bytes keep the comparison in bounds: a dot at index 55 reads 55 to 58.
  std::array<uint8_t, kNameBytes + 4> record{};
  std::copy(entry.name.begin(), entry.name.end(), record.begin());
  WriteLe32(record.data() + kNameBytes, entry.offset);
  const uint8_t* ext = record.data() + (dot - entry.name.begin());
  EntryType type = Unknown;
  for (size_t k = 0; k < kExtensions.size(); ++k)
    if (std::memcmp(ext, kExtensions[k], 4) == 0) type = static_cast<EntryType>(k + 1);
  // Tested last, and on two letters only, so ".rcx" is a Resource too.
  if (ext[1] == 'r' && ext[2] == 'c') type = Resource;
  return type;
}

std::string_view TypeName(uint8_t type) { return type < kEntryTypeCount ? kTypeNames[type] : kTypeNames[Unknown]; }

}  // namespace core
