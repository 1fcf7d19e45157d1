/*
 * Passes mode, font and cursor requests to the BIOS; WaitRetrace instead polls the VGA status port
 * itself.
 */
#include "toolkit/screen.h"

#include "platform/bios.h"
#include "platform/ports.h"

namespace {
constexpr uint16_t kInputStatusPort = 0x3DA;
constexpr uint8_t kVerticalRetrace = 0x08;
}  // namespace

void SetTextMode() { platform::BiosSetVideoMode(0x03); }

void SetGraphicsMode() { platform::BiosSetVideoMode(0x13); }

void LoadFont(const uint8_t* table) { platform::BiosLoadFont(table, 0, 256, 16); }

// Bit 5 of the start line (0x20) switches the cursor off.
void HideCursor() { platform::BiosSetCursorShape(0x26, 0x07); }

void ShowCursor() { platform::BiosSetCursorShape(0x05, 0x06); }

void SetCursorPos(int column, int row) {
  platform::BiosSetCursorPosition(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
}

void WaitRetrace() {
  // Lets a retrace already under way finish first; otherwise a call late in one would return with
  // little of it left.
  while (platform::PortIn(kInputStatusPort) & kVerticalRetrace) {
  }
  while (!(platform::PortIn(kInputStatusPort) & kVerticalRetrace)) {
  }
}
