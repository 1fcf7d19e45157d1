// The block the build appends to our own executable, at fixed distances
// from the end of the file (S is its size):
//   S - 4865  768   palette for pictures, 256 x (red, green, blue)
//   S - 4097  4096  program font, 256 glyphs x 16 rows
//   S - 1     1     1Ah
#pragma once
#include <array>
#include <cstdint>

inline constexpr uint32_t kPaletteFromEnd = 4865;
inline constexpr uint32_t kPaletteBytes = 768;
inline constexpr uint32_t kFontFromEnd = 4097;
inline constexpr uint32_t kFontBytes = 4096;

// Reads `count` bytes starting `fromEnd` bytes before the end of the running
// program's file, opened under the current FileOpenMode. Every step is under
// the I/O check (a file too short for the block ends with error 100).
void ReadAppendedBlock(uint32_t fromEnd, void* buffer, uint32_t count);

// The two parts of the block.
void ReadProgramPalette(std::array<uint8_t, kPaletteBytes>& palette);
void ReadProgramFont(std::array<uint8_t, kFontBytes>& font);
