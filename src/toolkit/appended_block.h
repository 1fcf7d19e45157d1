// The block the build appends to our own executable, at fixed distances
// from the end of the file (S is its size; core/program_block.h has the
// whole layout, with the mark that start-up checks in front):
//   S - 4865  768   palette for pictures, 256 x (red, green, blue)
//   S - 4097  4096  program font, 256 glyphs x 16 rows
//   S - 1     1     1Ah
#pragma once
#include <array>
#include <cstdint>

#include "core/program_block.h"

inline constexpr uint32_t kPaletteFromEnd = core::kPaletteFromEnd;
inline constexpr uint32_t kPaletteBytes = core::kPaletteBytes;
inline constexpr uint32_t kFontFromEnd = core::kFontFromEnd;
inline constexpr uint32_t kFontBytes = core::kFontBytes;

// Reads `count` bytes starting `fromEnd` bytes before the end of the running
// program's file, opened under the current FileOpenMode. Every step is under
// the I/O check (a file too short for the block ends with error 100).
void ReadAppendedBlock(uint32_t fromEnd, void* buffer, uint32_t count);

// The two parts of the block.
void ReadProgramPalette(std::array<uint8_t, kPaletteBytes>& palette);
void ReadProgramFont(std::array<uint8_t, kFontBytes>& font);
