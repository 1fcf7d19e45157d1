// A picture entry (.lmp) in 320x200 graphics with the palette stored in our
// own executable. The entry's data:
//   0  4  width   signed, little-endian
//   4  4  height  signed, little-endian
//   8  width x height palette indices, row by row from the top
#pragma once
#include <cstdint>

// Shows the picture, beeps and waits for a key, which stays in the buffer
// for the browser. A picture wider than 320 or taller than 200, or with a
// negative size, shows nothing and waits for nothing. Returns in text mode.
// Reads are under the I/O check.
void ViewPicture(uint16_t entry);
