// The PC keyboard as the BIOS reads it: a key is its make code (scan code
// set 1), and the keystroke that the enhanced read (INT 16h, 10h) returns
// for it depends on Shift, Ctrl, Alt, NumLock and CapsLock, US layout.
#pragma once
#include <cstdint>
#include <optional>

namespace hosts {

struct PcKey {
  uint8_t scan = 0;
  // Sent with an E0h prefix: the grey cursor and editing block, keypad Enter
  // and keypad '/'.
  bool extended = false;
};

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  bool capsLock = false;
};

// The keystroke (scan code high, character code low) the BIOS stores for
// `key` pressed with `modifiers`; none where it stores nothing (Ctrl with a
// digit, a modifier key alone, keys it does not know).
std::optional<uint16_t> BiosKeystroke(PcKey key, KeyModifiers modifiers);

}  // namespace hosts
