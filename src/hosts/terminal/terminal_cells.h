// What the terminal should show, cell by cell, worked out from a published
// frame without touching the terminal: the 80x25 text screen centred, the
// 320x200 picture in half blocks fitted to the terminal, or a notice when
// the terminal is too small for the text screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/terminal_colour.h"
#include "machine/frame.h"

namespace hosts {

struct Cell {
  char32_t glyph = U' ';
  Rgb fg{170, 170, 170};
  Rgb bg{};
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

struct CellGrid {
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;  // row by row
  // Where the terminal's cursor goes; column -1 hides it.
  int cursorColumn = -1;
  int cursorRow = 0;
  bool tallCursor = false;  // a block rather than an underline

  CellGrid() = default;
  CellGrid(int w, int h) : width(w), height(h), cells(static_cast<size_t>(w) * h) {}
  Cell& At(int x, int y) { return cells[static_cast<size_t>(y) * width + x]; }
  const Cell& At(int x, int y) const { return cells[static_cast<size_t>(y) * width + x]; }
};

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

// The whole terminal of `width` x `height` cells showing `frame`.
CellGrid RenderFrame(const machine::Frame& frame, int width, int height);

// Text row `row` (0-24) of the frame as cells: CP437 glyphs (code 0 blank),
// colours through the attribute palette and the DAC, blink or bright
// background by the frame's blink setting.
std::vector<Cell> RenderTextRow(const machine::Frame& frame, int row);

// Text broken into lines of at most `width` at blanks; a word longer than
// a line is cut.
std::vector<std::string> WrapWords(const std::string& text, int width);

// The size in cells of the picture fitted into width x height cells, kept at
// the 4:3 shape of a VGA monitor (one cell holds two pixel rows).
void FitPicture(int width, int height, int& columns, int& rows);

}  // namespace hosts
