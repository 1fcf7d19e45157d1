/*
 * Draws the main screen: header box, column titles, command menu and the ten-row entry list.
 * RedrawMainScreen does it all in order, while DrawEntryList alone is enough after a movement key.
 * The panel must be drawn before the list, since it clears the screen and leaves the colours the
 * list is written in.
 */
#include "main/main_screen.h"

#include <array>
#include <string>

#include "commands/command_window.h"
#include "pack/entry_types.h"
#include "pack/pack_directory.h"
#include "platform/bios.h"
#include "toolkit/appended_block.h"
#include "toolkit/console.h"
#include "toolkit/screen.h"

namespace {

// Yellow (Eh) on red (4).
constexpr uint8_t kHighlight = 0x4E;

constexpr const char* kTitle = "Browse, extract and edit PAK archives";

std::string HeaderLine(char left, char join, char right) {
  // 1 + 7 + 1 + 70 + 1 characters fill one 80-column line; the join falls in column 9, above and
  // below the bar in TitleLine.
  return std::string(1, left) + std::string(7, '\xCD') + join + std::string(70, '\xCD') + right;
}

std::string TitleLine() {
  std::string line = "\xBA J\xF9O\xF9X \xB3 ";
  line += kTitle;
  // Padding to 75 leaves room for the four characters of the version and the border, 80 in all.
  line.resize(75, ' ');
  return line + "v1.1\xBA";
}

void LoadProgramFont() {
  std::array<uint8_t, kFontBytes> font{};
  ReadProgramFont(font);
  LoadFont(font.data());
}

struct MenuPiece {
  uint8_t colour;
  const char* text;
};

void WriteMenuRow(std::initializer_list<MenuPiece> pieces) {
  for (const MenuPiece& piece : pieces) {
    SetTextColour(piece.colour);
    WriteText(piece.text);
  }
  NewLine();
  NewLine();
}

}  // namespace

void DrawHeaderBox() {
  // Loaded on every draw of the header, so a font changed in the meantime does not stay.
  LoadProgramFont();
  SetBackColour(1);
  SetTextColour(15);
  ClearWindow();
  SetBackColour(3);
  SetTextColour(14);
  WriteText(HeaderLine('\xC9', '\xD1', '\xBB'));
  WriteText(TitleLine());
  WriteText(HeaderLine('\xC8', '\xCF', '\xBC'));
  SetBackColour(1);
  SetTextColour(15);
  NewLine();
}

void DrawMenuPanel() {
  DrawHeaderBox();
  SetBackColour(3);
  ClearToLineEnd();
  WriteText("  Name                                                      Size    Type");
  NewLine();
  OpenCommandWindow();
  WriteText("           ");
  WriteMenuRow({{12, "F1:"}, {14, "EXTRACT  "}, {12, "F2:"}, {14, "EXTRACT ALL  "},
                {12, "F3:"}, {14, "REMOVE FILE  "}, {12, "F4:"}, {14, "INSERT FILE"}});
  WriteMenuRow({{12, "          F5:"}, {14, "VIEW/PLAY  "}, {12, "F6:"}, {14, "PACK INFO  "},
                {12, "F7:"}, {14, "REBUILD PACK "}, {12, "F8:"}, {14, "RENAME { MOVE }"}});
  SetTextColour(14);
  WriteText("ESC=Quit", 43);
  NewLine();
  // Back to the full screen after the command window, whose bounds would not suit the list.
  SetWindow(1, 1, 80, 25);
  // DrawEntryList sets no background of its own and counts on these colours.
  SetTextColour(15);
  SetBackColour(1);
}

void HighlightRow(int r) {
  uint8_t* cells = platform::TextFrameBuffer();
  // A row is 160 bytes, a character and an attribute for each cell. Only the odd bytes are
  // written, so the text stays; r counts from 0.
  for (int c = 0; c < 80; ++c) cells[160 * r + 2 * c + 1] = kHighlight;
}

void DrawEntryList(uint16_t top, uint16_t row) {
  // Narrowing the window keeps the clear to the ten list lines, 6 to 15, and spares the header and
  // menu.
  SetWindow(1, 6, 80, 15);
  ClearWindow();
  SetWindow(1, 1, 80, 25);
  for (uint16_t k = 0; k < 10; ++k) {
    const uint16_t i = static_cast<uint16_t>(top + k);
    if (i < top) break;  // past 65535
    // Slots past the last entry are not part of the pack: their rows stay blank.
    if (i == 0 || i > Directory.count) continue;
    // Entries and their types are indexed from 1, like the numbers shown.
    const PackEntry& entry = Directory.entries[i];
    SetCursorPos(1, k + 5);
    WriteChar(' ');
    WriteNumber(i, 3);
    WriteText(". ");
    WriteText(std::string_view(reinterpret_cast<const char*>(entry.name.data()), entry.name.size()));
    SetCursorPos(57, k + 5);
    WriteNumber(entry.size, 8);
    SetCursorPos(67, k + 5);
    WriteText(TypeName(Directory.types[i]));
    NewLine();
  }
  SetCursorPos(1, row + 4);
  SetTextColour(14);
  WriteChar('\xAF');
  SetTextColour(15);
  HighlightRow(row + 4);
}

void RedrawMainScreen(uint16_t top, uint16_t row) {
  WaitRetrace();
  SetWindow(1, 1, 80, 25);
  DrawMenuPanel();
  DrawEntryList(top, row);
  HideCursor();
}
