/*
 * Draws simple shapes and text into a buffer of palette indices. Plot and FillRect hold the bounds
 * checks and the other operations draw through them, so shapes may lie partly or wholly outside.
 */
#include "canvas.h"

#include <algorithm>

namespace tools {

void Canvas::Plot(int x, int y, uint8_t colour) {
  if (x >= 0 && y >= 0 && x < width && y < height) pixels[static_cast<size_t>(y) * width + x] = colour;
}

void Canvas::FillRect(int x, int y, int w, int h, uint8_t colour) {
  // Ranges are half-open: x -3 with w 5 fills columns 0 and 1. A rectangle wholly outside, or with
  // a negative size, leaves an empty range.
  int x0 = std::max(x, 0), x1 = std::min(x + w, width);
  int y0 = std::max(y, 0), y1 = std::min(y + h, height);
  for (int row = y0; row < y1; ++row)
    for (int col = x0; col < x1; ++col) pixels[static_cast<size_t>(row) * width + col] = colour;
}

void Canvas::FillCircle(int cx, int cy, int radius, uint8_t colour) {
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (dx * dx + dy * dy <= radius * radius) Plot(cx + dx, cy + dy, colour);
}

void Canvas::FillPeak(int x, int y, int run, int bottom, uint8_t colour) {
  for (int row = y; row < bottom; ++row) {
    // The peak row is one pixel wide; with run 2, the third row has half 4 and is 9 pixels wide.
    int half = (row - y) * run;
    FillRect(x - half, row, 2 * half + 1, 1, colour);
  }
}

void Canvas::DrawText(const VgaFont& font, int x, int y, const std::string& text, uint8_t colour, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast keeps characters above 127 from becoming negative indices.
    const uint8_t* glyph = &font[16 * static_cast<uint8_t>(text[i])];
    for (int row = 0; row < 16; ++row)
      for (int col = 0; col < 8; ++col)
        if (glyph[row] & (0x80 >> col))
          FillRect(x + (static_cast<int>(i) * 8 + col) * scale, y + row * scale, scale, scale, colour);
  }
}

}  // namespace tools
