// The main screen: header box, column header, entry list with its highlight,
// and the function-key menu in the command window.
#pragma once
#include <cstdint>

// Loads the program's font from its own executable and draws the header box.
void DrawHeaderBox();
void DrawMenuPanel();
// The ten list rows from entry `top` on, the marker and highlight on `row`.
void DrawEntryList(uint16_t top, uint16_t row);
// r: 0-based screen row; its 80 cells turn yellow on red.
void HighlightRow(int r);
void RedrawMainScreen(uint16_t top, uint16_t row);
