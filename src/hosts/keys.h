// Keystrokes of a US PC keyboard as the BIOS enhanced read returns them:
// scan code in the high byte, character code in the low byte.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace hosts {

// A named key: F1..F12, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins,
// Del, Esc, Enter, Backspace, Tab, Space. Grey cursor keys carry E0h.
std::optional<uint16_t> NamedKey(std::string_view name);
// The keystroke that types this CP437 character (Ctrl codes 1-26 as Ctrl
// with a letter; characters off the keyboard with scan code 0, as Alt with
// the keypad gives them).
uint16_t CharacterKey(uint8_t cp437);

}  // namespace hosts
