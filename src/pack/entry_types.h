// Each entry's type, from the four bytes at the first "." of its name.
#pragma once
#include <cstdint>
#include <string_view>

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

// Sets the type of every entry 1..count from its name.
void ClassifyEntries();
// Entries among 1..count of this type.
uint16_t CountOfType(uint8_t type);
// The nine-character name shown for a type.
std::string_view TypeName(uint8_t type);
