// The text console every screen writes through: a window on the 80x25 text
// screen, current colours, output at the hardware cursor, line input.
// Columns 1-80 and rows 1-25; strings are CP437 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Takes the attribute under the cursor as the start colours and the whole
// screen as the window; installs the Ctrl-Break handler.
void InitConsole();
// The whole screen as the window, light grey on black.
void ResetConsole();

void SetWindow(int left, int top, int right, int bottom);
void ClearWindow();
void ClearToLineEnd();
void SetTextColour(uint8_t colour);
void SetBackColour(uint8_t colour);
uint8_t TextAttribute();

// Right-aligned in a field of `width` (0: no padding).
void WriteText(std::string_view text, int width = 0);
void WriteNumber(int32_t number, int width = 0);
void WriteChar(char c, int width = 0);
// ClearToLineEnd(), then WriteText(text): the same cells and cursor, cheaper
// when the same line was written there last with a few characters changed.
void WriteLineToEnd(std::string_view text);
void NewLine();

// Line input at the cursor with echo, at most 126 characters.
std::string ReadLine();
bool KeyWaiting();

void DelayMs(uint32_t ms);
void ToneOn(uint32_t hz);
void ToneOff();
