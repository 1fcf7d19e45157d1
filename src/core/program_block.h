// The block the build appends to the program's executable, at fixed
// distances from the end of the file (S is its size):
//   S - 4877  8     mark "JOXBLOCK"
//   S - 4869  4     check: FNV-1a (32-bit, little-endian) of the 4865 bytes below
//   S - 4865  768   palette for pictures, 256 x (red, green, blue)
//   S - 4097  4096  program font, 256 glyphs x 16 rows
//   S - 1     1     1Ah
// The program reads palette and font at their distances; start-up refuses
// a file whose mark or check is not there, as a strip step leaves it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace core {

inline constexpr uint32_t kPaletteFromEnd = 4865;
inline constexpr uint32_t kPaletteBytes = 768;
inline constexpr uint32_t kFontFromEnd = 4097;
inline constexpr uint32_t kFontBytes = 4096;
inline constexpr uint8_t kBlockEnd = 0x1A;
// Palette, font and end byte.
inline constexpr uint32_t kBlockData = kPaletteFromEnd;
inline constexpr char kBlockMark[8] = {'J', 'O', 'X', 'B', 'L', 'O', 'C', 'K'};
// Mark, check and data: what a file must end with.
inline constexpr uint32_t kBlockFromEnd = sizeof kBlockMark + 4 + kBlockData;

// FNV-1a, 32-bit.
uint32_t BlockCheck(std::span<const uint8_t> data);

// Mark and check put in front of the 4865 bytes of `data`.
std::vector<uint8_t> MarkedBlock(std::span<const uint8_t> data);

// Whether `tail`, the last bytes of a file (at least kBlockFromEnd of them
// are looked at), ends with an intact marked block.
bool EndsWithMarkedBlock(std::span<const uint8_t> tail);

}  // namespace core
