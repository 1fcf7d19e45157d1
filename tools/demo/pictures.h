// The demo's .lmp pictures: width and height as 32-bit little-endian
// numbers, then width x height palette indices, row by row from the top.
// They use only the palette's entries that the DAC shows as stored.
#pragma once
#include <string>

#include "bytes.h"
#include "canvas.h"
#include "vga_font.h"

namespace tools {

Bytes LmpBytes(const Canvas& picture);

Canvas MakeLandscape(const VgaFont& font, int width, int height);  // 320x200, or larger
Canvas MakeBrickTile();                                            // 64x64
Canvas MakeBanner(const VgaFont& font, const std::string& text);   // 128x32
Canvas MakeDigitIcon(const VgaFont& font, char digit);             // 24x24

}  // namespace tools
