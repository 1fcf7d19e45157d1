// An 8-bit picture of palette indices, row by row from the top, with the
// few drawing operations the demo pictures need. Every operation clips.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vga_font.h"

namespace tools {

struct Canvas {
  Canvas(int w, int h, uint8_t colour = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, colour) {}
  int width;
  int height;
  std::vector<uint8_t> pixels;

  void Plot(int x, int y, uint8_t colour);
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  void FillRect(int x, int y, int w, int h, uint8_t colour);
  void FillCircle(int cx, int cy, int radius, uint8_t colour);
  // A mountain with its peak at (x, y), widening by run pixels on each side
  // per row, down to (not including) row bottom.
  void FillPeak(int x, int y, int run, int bottom, uint8_t colour);
  // Text in the given font, each glyph pixel drawn as a scale x scale block.
  void DrawText(const VgaFont& font, int x, int y, const std::string& text, uint8_t colour, int scale = 1);
};

}  // namespace tools
