// Video mode, font, cursor and retrace services of the screen toolkit.
#pragma once
#include <cstdint>

void SetTextMode();
void SetGraphicsMode();
// The 4096-byte table: 256 glyphs of 16 rows, bit 7 leftmost.
void LoadFont(const uint8_t* table);
void HideCursor();
void ShowCursor();
// 0-based, absolute column and row.
void SetCursorPos(int column, int row);
// Returns at the start of the next vertical retrace.
void WaitRetrace();
