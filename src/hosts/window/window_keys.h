// Keys pressed in the SDL window, turned into BIOS keystrokes: SDL's
// physical key codes are the PC keyboard's keys, so scan codes follow the
// key and not the desktop's layout.
#pragma once
#include <SDL_keyboard.h>

#include <cstdint>

namespace hosts {

struct WindowKey {
  enum class Kind { None, Keystroke, Break };
  Kind kind = Kind::None;
  uint16_t keystroke = 0;
};

// A key going down in the window (auto-repeat included) with SDL's modifier
// state `modifiers` (KMOD_ bits). Ctrl with Break, Pause or C is Ctrl-Break.
WindowKey DecodeWindowKey(SDL_Scancode code, uint16_t modifiers);

}  // namespace hosts
