// Colours for a text terminal: the VGA's 6-bit DAC colours turned into what
// the terminal can show (24-bit colour, the 256-colour palette, or the 16 or
// 8 basic colours in curses numbering).
#pragma once
#include "hosts/dac_colour.h"

namespace hosts {

enum class ColourDepth { Direct, Palette256, Basic16, Basic8, None };

// The curses colour number for `c`: packed 0xRRGGBB for Direct, 16-255 for
// Palette256, 0-15 for Basic16 and Basic8 (Basic8 terminals show 8-15 as
// bold 0-7), 0 for None.
int TerminalColour(Rgb c, ColourDepth depth);

// The 256-colour palette index nearest to c, among the colour cube and the
// grey ramp (16-255; the first 16 are the user's to redefine).
int Nearest256(Rgb c);
// The nearest of the 16 basic colours, curses numbering (1 red, 4 blue).
int Nearest16(Rgb c);

}  // namespace hosts
