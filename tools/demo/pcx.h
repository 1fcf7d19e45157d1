// PCX, as the title screen reads it: a 128-byte header (manufacturer 10,
// version 5, encoding 1, 8 bits per pixel, window 0,0 - w-1,h-1, one
// plane of w bytes per line), run-length data (C0h | n, value for a run of
// n <= 63, a single byte below C0h stands for itself), the marker 0Ch and
// 768 palette bytes of 8 bits each.
#pragma once
#include "bytes.h"
#include "canvas.h"
#include "palette.h"

namespace tools {

// Encodes the picture with a palette of 6-bit DAC values (0-63), stored
// times four as PCX holds them, so a loader that shifts right by two gets
// the same values back. Throws std::runtime_error on a component above 63
// or an odd width.
Bytes EncodePcx(const Canvas& picture, const Palette& dacPalette);

}  // namespace tools
