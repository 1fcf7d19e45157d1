/*
 * Encodes a canvas as a PCX file in file order: header, run-length lines, palette. Pixels pass
 * from PutLine, which finds the runs, to PutRun, which picks their form.
 */
#include "pcx.h"

#include <stdexcept>

namespace tools {
namespace {

void PutRun(Bytes& out, uint8_t value, int length) {
  // A lone value of 0xC0 or more would read as a run count, so it takes two bytes: 0xC5 becomes C1
  // C5. Five 7s become C5 07. The length must stay within 63 to fit the low six bits.
  if (length == 1 && value < 0xC0) {
    out.push_back(value);
  } else {
    out.push_back(static_cast<uint8_t>(0xC0 | length));
    out.push_back(value);
  }
}

// Runs stop at each line's end, as PCX readers expect.
void PutLine(Bytes& out, const Canvas& picture, int y) {
  int x = 0;
  while (x < picture.width) {
    uint8_t value = picture.At(x, y);
    int length = 1;
    while (x + length < picture.width && length < 63 && picture.At(x + length, y) == value) ++length;
    PutRun(out, value, length);
    x += length;
  }
}

}  // namespace

Bytes EncodePcx(const Canvas& picture, const Palette& dacPalette) {
  if (picture.width % 2 != 0) throw std::runtime_error("PCX lines need an even width");
  Bytes pcx;
  PutBytes(pcx, {10, 5, 1, 8});
  // The window's corners are inclusive, hence the - 1.
  for (int field : {0, 0, picture.width - 1, picture.height - 1, 320, 200}) PutLe16(pcx, static_cast<uint32_t>(field));
  pcx.resize(pcx.size() + 48 + 1, 0);  // 16-colour palette, reserved
  pcx.push_back(1);                    // planes
  PutLe16(pcx, static_cast<uint32_t>(picture.width));
  PutLe16(pcx, 1);  // colour palette
  // The fields so far take 70 bytes; zeros fill the rest of the header.
  pcx.resize(128, 0);
  for (int y = 0; y < picture.height; ++y) PutLine(pcx, picture, y);
  pcx.push_back(0x0C);
  for (uint8_t component : dacPalette) {
    if (component > 63) throw std::runtime_error("PCX palette component above 63");
    pcx.push_back(static_cast<uint8_t>(component * 4));
  }
  return pcx;
}

}  // namespace tools
