// An entry's type, from the four bytes at the first "." of its name. Both
// programs show the same nine-character type names.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/pack_format.h"

namespace core {

enum EntryType : uint8_t {
  Unknown = 0,
  WavSound = 1,
  MapLevel = 2,
  Model3D = 3,
  Sprite = 4,
  ObjData = 5,
  WadFile = 6,
  Config = 7,
  RawText = 8,
  Demo = 9,
  RawGfx = 10,
  Resource = 11,
};

inline constexpr int kEntryTypeCount = 12;

// The type of one directory record. The search for the dot covers all 56
// name bytes; a dot among the last three takes its missing bytes from the
// record's offset field, which follows the name. A name without a dot is
// Unknown.
EntryType ClassifyEntry(const PackEntry& entry);
// The nine-character name shown for a type; Unknown's for a code above 11.
std::string_view TypeName(uint8_t type);

}  // namespace core
