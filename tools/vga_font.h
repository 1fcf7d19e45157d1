// The program's 8x16 code page 437 font: 256 glyphs of 16 rows, the glyph
// of code c at 16 c, bit 7 the leftmost pixel.
#pragma once
#include <array>
#include <cstdint>

#include "psf.h"

namespace tools {

using VgaFont = std::array<uint8_t, 4096>;

// Maps a 16-row console font onto code page 437 (through its Unicode table
// when it has one, else glyph c for code c), empties glyphs 0, 32 and 255
// and extends the box-drawing strokes to the cell edges so boxes join.
// Throws std::runtime_error when the font is not 16 rows high or lacks a
// character.
VgaFont MakeVgaFont(const PsfFont& psf);

}  // namespace tools
