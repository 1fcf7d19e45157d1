/*
 * Checks hosts::DecodeWindowKey against a table that pairs an SDL scancode and a modifier state
 * with the expected kind and 16-bit keystroke. INSTANTIATE_TEST_SUITE_P makes each row a test of
 * its own, and the one TEST_P body compares both fields of the result. Covering another key or
 * modifier combination takes just another row.
 */
#include <gtest/gtest.h>

#include "hosts/window/window_keys.h"

namespace {

using Kind = hosts::WindowKey::Kind;

struct WindowKeyCase {
  SDL_Scancode code;
  uint16_t modifiers;
  Kind kind;
  // Zero in the rows whose kind is Break or None; the test compares it there as well.
  uint16_t keystroke;
};

class DecodeWindowKeyTable : public testing::TestWithParam<WindowKeyCase> {};

TEST_P(DecodeWindowKeyTable, GivesThePcKeystroke) {
  const WindowKeyCase& c = GetParam();
  const hosts::WindowKey key = hosts::DecodeWindowKey(c.code, c.modifiers);
  EXPECT_EQ(key.kind, c.kind) << SDL_GetScancodeName(c.code);
  // std::hex makes a mismatch print in the notation of the table.
  EXPECT_EQ(key.keystroke, c.keystroke) << SDL_GetScancodeName(c.code) << ": " << std::hex << key.keystroke;
}

// In the letter rows the low byte is the ASCII character: Y gives 0x1579, ending in 0x79 for 'y',
// and Left Shift makes it 0x1559, ending in 0x59 for 'Y'. Keypad 8 ends in 0x38, the digit, only
// under Num Lock; Shift cancels Num Lock, so keypad 3 with both ends in a zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeWindowKeyTable,
    testing::Values(WindowKeyCase{SDL_SCANCODE_UP, KMOD_NONE, Kind::Keystroke, 0x48E0},
                    WindowKeyCase{SDL_SCANCODE_PAGEDOWN, KMOD_NUM, Kind::Keystroke, 0x51E0},
                    WindowKeyCase{SDL_SCANCODE_KP_8, KMOD_NONE, Kind::Keystroke, 0x4800},
                    WindowKeyCase{SDL_SCANCODE_KP_8, KMOD_NUM, Kind::Keystroke, 0x4838},
                    WindowKeyCase{SDL_SCANCODE_KP_3, KMOD_NUM | KMOD_RSHIFT, Kind::Keystroke, 0x5100},
                    WindowKeyCase{SDL_SCANCODE_KP_ENTER, KMOD_NONE, Kind::Keystroke, 0xE00D},
                    WindowKeyCase{SDL_SCANCODE_F5, KMOD_NONE, Kind::Keystroke, 0x3F00},
                    WindowKeyCase{SDL_SCANCODE_F5, KMOD_LSHIFT, Kind::Keystroke, 0x5800},
                    WindowKeyCase{SDL_SCANCODE_F12, KMOD_NONE, Kind::Keystroke, 0x8600},
                    WindowKeyCase{SDL_SCANCODE_RETURN, KMOD_NONE, Kind::Keystroke, 0x1C0D},
                    WindowKeyCase{SDL_SCANCODE_ESCAPE, KMOD_NONE, Kind::Keystroke, 0x011B},
                    WindowKeyCase{SDL_SCANCODE_BACKSPACE, KMOD_NONE, Kind::Keystroke, 0x0E08},
                    WindowKeyCase{SDL_SCANCODE_Y, KMOD_NONE, Kind::Keystroke, 0x1579},
                    WindowKeyCase{SDL_SCANCODE_Y, KMOD_LSHIFT, Kind::Keystroke, 0x1559},
                    WindowKeyCase{SDL_SCANCODE_N, KMOD_CAPS, Kind::Keystroke, 0x314E},
                    WindowKeyCase{SDL_SCANCODE_C, KMOD_LCTRL, Kind::Break, 0},
                    WindowKeyCase{SDL_SCANCODE_C, KMOD_NONE, Kind::Keystroke, 0x2E63},
                    WindowKeyCase{SDL_SCANCODE_PAUSE, KMOD_RCTRL, Kind::Break, 0},
                    WindowKeyCase{SDL_SCANCODE_PAUSE, KMOD_NONE, Kind::None, 0},
                    WindowKeyCase{SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, Kind::None, 0},
                    WindowKeyCase{SDL_SCANCODE_NUMLOCKCLEAR, KMOD_NONE, Kind::None, 0}));

}  // namespace
