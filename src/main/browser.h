// The entry browser: the keyboard loop of the main screen. Returns on Esc.
#pragma once
#include <cstdint>

void BrowseEntries();

// The page and highlight, and what each movement key makes of them.
struct BrowserState {
  uint16_t top = 1;  // entry on the first list row
  uint16_t row = 5;  // highlighted list row, 1 to 10
};

// Applies a movement key (scan code) for a pack of `count` entries. Returns
// whether the list must be redrawn; false for keys that are no movement.
bool MoveHighlight(BrowserState& state, uint8_t scanCode, uint16_t count);
// Keeps page and highlight on entries that exist after the count changed.
void FitToCount(BrowserState& state, uint16_t count);
