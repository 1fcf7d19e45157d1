// An 80 x 25 text screen as the colour text frame buffer holds it: 4000
// bytes, per cell a code page 437 character then its attribute
// (background in the high nibble, foreground in the low).
#pragma once
#include <cstdint>
#include <string>

#include "bytes.h"

namespace tools {

struct TextScreen {
  TextScreen() : cells(4000) {}
  Bytes cells;

  void Put(int column, int row, uint8_t character, uint8_t attribute);
  void Write(int column, int row, const std::string& text, uint8_t attribute);
  void Fill(int column, int row, int width, int height, uint8_t character, uint8_t attribute);
  // A frame of double lines around the given cells, inside filled blank.
  void Frame(int column, int row, int width, int height, uint8_t attribute);
};

// The demo's text screen: a framed page about the pack and its keys.
Bytes MakeDemoTextScreen();

}  // namespace tools
