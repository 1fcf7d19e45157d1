/*
 * Composes a text page as raw character and attribute bytes. Every write ends in Put, which alone
 * knows the cell layout and the screen's limits; Write, Fill and Frame only work out positions.
 * Later calls overwrite earlier ones, so MakeDemoTextScreen goes from the background through the
 * frame to the text.
 */
#include "text_screen.h"

namespace tools {

// Cells off the screen are dropped silently, which is what clips Write and Fill. Column 27 of row
// 3 lands at byte 2 * (80 * 3 + 27) = 534.
void TextScreen::Put(int column, int row, uint8_t character, uint8_t attribute) {
  if (column < 0 || row < 0 || column >= 80 || row >= 25) return;
  cells[2 * (80 * row + column)] = character;
  cells[2 * (80 * row + column) + 1] = attribute;
}

// Text past column 79 is lost, not wrapped to the next row. Bytes go in unconverted, so strings
// must already be in code page 437.
void TextScreen::Write(int column, int row, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size(); ++i)
    Put(column + static_cast<int>(i), row, static_cast<uint8_t>(text[i]), attribute);
}

void TextScreen::Fill(int column, int row, int width, int height, uint8_t character, uint8_t attribute) {
  for (int r = row; r < row + height; ++r)
    for (int c = column; c < column + width; ++c) Put(c, r, character, attribute);
}

void TextScreen::Frame(int column, int row, int width, int height, uint8_t attribute) {
  // The blank fill covers the border cells too, so it has to come before the lines.
  Fill(column, row, width, height, ' ', attribute);
  Fill(column + 1, row, width - 2, 1, 0xCD, attribute);
  Fill(column + 1, row + height - 1, width - 2, 1, 0xCD, attribute);
  Fill(column, row + 1, 1, height - 2, 0xBA, attribute);
  Fill(column + width - 1, row + 1, 1, height - 2, 0xBA, attribute);
  Put(column, row, 0xC9, attribute);
  Put(column + width - 1, row, 0xBB, attribute);
  Put(column, row + height - 1, 0xC8, attribute);
  Put(column + width - 1, row + height - 1, 0xBC, attribute);
}

Bytes MakeDemoTextScreen() {
  TextScreen screen;
  screen.Fill(0, 0, 80, 25, 0xB1, 0x19);  // medium shade, light blue on blue
  screen.Frame(4, 1, 72, 23, 0x1F);
  // The title band covers the frame's inside from column 5 to 74 and must follow Frame, which
  // would blank it.
  screen.Fill(5, 2, 70, 3, ' ', 0x3E);
  // The space after each hex escape also ends it; a hex digit there would be read as part of the
  // escape.
  screen.Write(27, 3, "\xFE  J \xF9 O \xF9 X   demo pack  \xFE", 0x3E);
  screen.Write(8, 6, "This screen is a .bin entry: 4000 bytes copied straight into", 0x1F);
  screen.Write(8, 7, "the text frame buffer, a character and a colour for each cell.", 0x1F);

  screen.Write(8, 9, "Keys of the main screen", 0x1E);
  const char* keys[][2] = {
      {"F1", "extract the entry"},   {"F2", "extract all entries"}, {"F3", "remove the entry"},
      {"F4", "insert a file"},       {"F5", "view or play"},        {"F6", "pack information"},
      {"F7", "rebuild the pack"},    {"F8", "rename or move"},
  };
  for (int i = 0; i < 8; ++i) {
    // Two columns of four keys: i = 5 gives column 42, row 12.
    int column = 10 + (i / 4) * 32, row = 11 + i % 4;
    screen.Write(column, row, keys[i][0], 0x1C);
    screen.Write(column + 4, row, std::string("\xAF ") + keys[i][1], 0x17);
  }

  screen.Write(8, 16, "Colours", 0x1E);
  for (int colour = 0; colour < 16; ++colour) {
    // Swatches of 3 cells stand 4 apart, so colour 15 fills columns 70 to 72, still inside the
    // frame.
    screen.Fill(10 + 4 * colour, 17, 3, 1, 0xDB, static_cast<uint8_t>(0x10 | colour));
    screen.Write(10 + 4 * colour, 18, colour < 10 ? " " + std::to_string(colour) : std::to_string(colour), 0x17);
  }
  const uint8_t shades[] = {0xB0, 0xB1, 0xB2, 0xDB, 0xB2, 0xB1, 0xB0};
  // Seven blocks of 9 cells span columns 10 to 72, as wide as the swatches above.
  for (int i = 0; i < 7; ++i) screen.Fill(10 + 9 * i, 20, 9, 1, shades[i], 0x1B);
  screen.Write(26, 22, " press any key to return ", 0x4E);
  return screen.cells;
}

}  // namespace tools
