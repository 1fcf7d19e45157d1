// PC BIOS video (INT 10h) and keyboard (INT 16h) services, and the two VGA
// frame buffers the program writes directly.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

// INT 10h 00h: mode 03h (80x25 text) or 13h (320x200x256). Clears the
// screen, brings back the built-in font, palette and cursor.
void BiosSetVideoMode(uint8_t mode);
uint8_t BiosVideoMode();
// INT 10h 11h/00h: user font of `count` glyphs from glyph `first` on.
void BiosLoadFont(const uint8_t* table, uint16_t first, uint16_t count, uint8_t bytesPerGlyph);
// INT 10h 01h: cursor start and end scan line; bit 5 of start hides it.
void BiosSetCursorShape(uint8_t start, uint8_t end);
// INT 10h 02h/03h: page 0 cursor, 0-based column and row.
void BiosSetCursorPosition(uint8_t column, uint8_t row);
void BiosGetCursorPosition(uint8_t& column, uint8_t& row);

// B800:0000, 4000 bytes: character, attribute for 80 x 25 cells.
uint8_t* TextFrameBuffer();
// A000:0000, 64000 bytes: pixel (x, y) at x + 320 y.
uint8_t* GraphicsFrameBuffer();
inline constexpr uint32_t kTextFrameBytes = 4000;
inline constexpr uint32_t kGraphicsFrameBytes = 64000;

// INT 16h 10h: waits for a keystroke and removes it: scan code << 8 | char.
uint16_t BiosReadKey();
// INT 16h 11h: true when a keystroke waits; it stays in the buffer.
bool BiosKeyWaiting(uint16_t& keystroke);
// Empties the keyboard buffer without waiting for anything.
void BiosClearKeyboard();

// Console output before the first video mode set also reaches the shell's
// standard output; the console hands the bytes it writes here.
void BiosEcho(std::string_view bytes);
void BiosEcho(uint8_t byte);

}  // namespace platform
