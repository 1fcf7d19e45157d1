// 320x200, 256-colour PCX pictures, decoded straight onto the mode-13h
// screen. The subset read (little-endian):
//   0         1    manufacturer, must be 10
//   3         1    bits per pixel, must be 8
//   4..11     2x4  Xmin, Ymin, Xmax, Ymax: the window must span 320 x 200
//   128       size - 897  run-length encoded pixels, one plane of 320 per line
//   size-769  1    palette marker 12
//   size-768  768  palette, 256 x (red, green, blue), 8 bits each
// A byte of 192 or more is a run of (byte and 63) copies of the next byte.
#pragma once
#include <cstdint>
#include <string_view>

// Shows the picture in `name` and loads its palette into the PaletteTable
// (as 6-bit values) and the DAC: through FadeIn when fade is 1, else at
// once. The screen must be in mode 13h and the GraphicsBuffer allocated; it
// serves as scratch space. Failures go to the error log only: missing file,
// larger than 64000 bytes, bad header, window not 320x200 (each: nothing
// shown), palette marker missing (the picture with the table's previous
// content). A file too short for its reads ends with run-time error 100.
// Pixels beyond the screen's 64000 bytes are dropped.
void LoadPcx(std::string_view name, uint8_t fade);
