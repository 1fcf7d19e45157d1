/*
 * Turns a machine frame into a grid of terminal cells without writing to the terminal. RenderFrame
 * makes the blank grid and chooses one painter: the picture scaled down or up, the text screen
 * centred, or a notice broken into lines by WrapWords. The painters fill only their own area, so
 * the margins keep the default blank cell. No state is kept between calls, so the same frame and
 * size give the same grid.
 */
#include "hosts/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "core/cp437.h"

namespace hosts {
namespace {

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr char32_t kUpperHalfBlock = U'\u2580';

// Needs a grid of at least 80x25, which RenderFrame checks first; a smaller one would make the
// offsets negative and the copy run outside the cells.
void RenderText(const machine::Frame& frame, CellGrid& grid) {
  const int left = (grid.width - kTextColumns) / 2;
  const int top = (grid.height - kTextRows) / 2;
  for (int row = 0; row < kTextRows; ++row) {
    const std::vector<Cell> cells = RenderTextRow(frame, row);
    std::copy(cells.begin(), cells.end(), grid.cells.begin() + static_cast<ptrdiff_t>(top + row) * grid.width + left);
  }
  // If this fails, the grid keeps cursor column -1, which hides the cursor.
  if (machine::CursorVisible(frame) && frame.cursorColumn < kTextColumns && frame.cursorRow < kTextRows) {
    grid.cursorColumn = left + frame.cursorColumn;
    grid.cursorRow = top + frame.cursorRow;
    grid.tallCursor = (frame.cursorEnd & 0x1F) - (frame.cursorStart & 0x1F) >= 4;
  }
}

// Each cell averages the block of source pixels it covers, so a picture
// shrunk to the terminal keeps its thin lines as blends instead of losing them.
void RenderPicture(const machine::Frame& frame, CellGrid& grid) {
  int columns = 0, rows = 0;
  FitPicture(grid.width, grid.height, columns, rows);
  std::array<Rgb, 256> colours;
  for (int i = 0; i < 256; ++i) colours[i] = DacColour(frame.dac, static_cast<uint8_t>(i));
  const int pixelRows = 2 * rows;
  // Source range [from, to) for output position i. Shrinking 320 to 80, position 1 covers 4 to 8;
  // when enlarging, the maximum keeps the range at one pixel, so the average never divides by
  // zero.
  auto span = [](int i, int count, int size, int& from, int& to) {
    from = i * size / count;
    to = std::max(from + 1, (i + 1) * size / count);
  };
  auto average = [&](int x, int y) {
    int x0, x1, y0, y1;
    span(x, columns, kPictureWidth, x0, x1);
    span(y, pixelRows, kPictureHeight, y0, y1);
    unsigned r = 0, g = 0, b = 0;
    for (int sy = y0; sy < y1; ++sy)
      for (int sx = x0; sx < x1; ++sx) {
        const Rgb c = colours[frame.pixels[static_cast<size_t>(sy) * kPictureWidth + sx]];
        r += c.r, g += c.g, b += c.b;
      }
    const unsigned n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
    // Adding half of n rounds to the nearest value instead of down.
    return Rgb{static_cast<uint8_t>((r + n / 2) / n), static_cast<uint8_t>((g + n / 2) / n),
               static_cast<uint8_t>((b + n / 2) / n)};
  };
  const int left = (grid.width - columns) / 2;
  const int top = (grid.height - rows) / 2;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) {
      Cell& cell = grid.At(left + x, top + y);
      cell.glyph = kUpperHalfBlock;
      // The half block's foreground is the upper pixel row of the cell and its background the
      // lower one.
      cell.fg = average(x, 2 * y);
      cell.bg = average(x, 2 * y + 1);
    }
}

// A size as one word, so that a line never breaks inside it.
std::string SizeWord(int width, int height) {
  // WrapWords breaks only at real blanks, so \x01 holds their place until RenderNotice draws it as
  // a blank.
  return std::to_string(width) + "\x01x\x01" + std::to_string(height);
}

void RenderNotice(CellGrid& grid) {
  const std::string text = "Terminal too small: needs " + SizeWord(kTextColumns, kTextRows) + ", has " +
                           SizeWord(grid.width, grid.height) + ". Make it larger.";
  const std::vector<std::string> lines = WrapWords(text, grid.width);
  const int count = static_cast<int>(lines.size());
  const int top = std::max(0, (grid.height - count) / 2);
  // Lines that don't fit the height are left out, the last ones first.
  for (int i = 0; i < count && top + i < grid.height; ++i) {
    const int length = static_cast<int>(lines[static_cast<size_t>(i)].size());
    const int left = (grid.width - length) / 2;
    for (int j = 0; j < length; ++j) {
      const char c = lines[static_cast<size_t>(i)][static_cast<size_t>(j)];
      grid.At(left + j, top + i).glyph = c == '\x01' ? U' ' : static_cast<unsigned char>(c);
    }
  }
}

}  // namespace

std::vector<std::string> WrapWords(const std::string& text, int width) {
  std::vector<std::string> lines;
  if (width <= 0) return lines;
  const auto limit = static_cast<size_t>(width);
  std::string line;
  size_t at = 0;
  while (at < text.size()) {
    // With no blank left, the word runs to the end of the text, and the step past it ends the
    // loop.
    const size_t end = std::min(text.find(' ', at), text.size());
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.size() + 1 + word.size() > limit) {
      lines.push_back(line);
      line.clear();
    }
    // Width 4 cuts "abcdefghij" into "abcd" and "efgh"; "ij" starts a line that later words may
    // join.
    while (word.size() > limit) {  // longer than a line: cut
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, limit));
      word.erase(0, limit);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<Cell> RenderTextRow(const machine::Frame& frame, int row) {
  std::vector<Cell> cells(kTextColumns);
  for (int col = 0; col < kTextColumns; ++col) {
    const uint8_t code = frame.text[static_cast<size_t>(160 * row + 2 * col)];
    const uint8_t attribute = frame.text[static_cast<size_t>(160 * row + 2 * col + 1)];
    // Attribute 0x9F gives background 1 and blinking when blink is enabled, otherwise background 9
    // and steady.
    const uint8_t background = frame.blinkEnabled ? (attribute >> 4) & 7 : attribute >> 4;
    Cell& cell = cells[static_cast<size_t>(col)];
    cell.glyph = code == 0 ? U' ' : core::kCp437ToUnicode[code];
    cell.fg = DacColour(frame.dac, frame.attributePalette[attribute & 15]);
    cell.bg = DacColour(frame.dac, frame.attributePalette[background]);
    cell.blink = frame.blinkEnabled && (attribute & 0x80) != 0;
  }
  return cells;
}

// An 80x40 terminal is limited by width and gives 80x30 cells; 80x25 is limited by height and
// gives 66x25. The lower bound of 1 keeps RenderPicture from dividing by zero.
void FitPicture(int width, int height, int& columns, int& rows) {
  // Pixel columns : pixel rows = 4 : 3, two pixel rows per cell.
  if (width * 3 <= height * 8) {
    columns = width;
    rows = std::max(1, std::min(height, width * 3 / 8));
  } else {
    rows = height;
    columns = std::max(1, std::min(width, height * 8 / 3));
  }
}

CellGrid RenderFrame(const machine::Frame& frame, int width, int height) {
  CellGrid grid(std::max(width, 0), std::max(height, 0));
  if (grid.width == 0 || grid.height == 0) return grid;
  // The picture is tested first because it scales to any size that isn't empty, while text needs
  // its full 80x25.
  if (frame.mode == 0x13)
    RenderPicture(frame, grid);
  else if (grid.width < kTextColumns || grid.height < kTextRows)
    RenderNotice(grid);
  else
    RenderText(frame, grid);
  return grid;
}

}  // namespace hosts
