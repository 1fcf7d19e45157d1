// Keys read from the terminal, turned into BIOS keystrokes, and the queue
// that holds them while the machine's 16-slot buffer is full.
#pragma once
#include <cstdint>
#include <deque>
#include <mutex>

#include "machine/keyboard.h"

namespace hosts {

struct KeyEvent {
  enum class Kind { None, Keystroke, Break, Resize };
  Kind kind = Kind::None;
  uint16_t keystroke = 0;
};

// One result of curses' get_wch: `functionKey` when it returned KEY_CODE_YES
// (then `code` is a KEY_ constant), else `code` is a Unicode character.
// Characters that CP437 lacks and keys without a PC meaning give None.
KeyEvent DecodeKey(bool functionKey, uint32_t code);

// Keystrokes waiting for room in the machine's buffer, in the order typed.
// Locked: the host thread adds, either thread moves them on.
class PendingKeys {
 public:
  // Pushes `keystroke` behind any that still wait; keeps it if the buffer is full.
  void Press(machine::Keyboard& keyboard, uint16_t keystroke);
  // Moves waiting keystrokes into the buffer while it has room.
  void MoveInto(machine::Keyboard& keyboard);
  size_t Waiting() const;

 private:
  void MoveLocked(machine::Keyboard& keyboard);
  mutable std::mutex mutex_;
  std::deque<uint16_t> waiting_;
};

}  // namespace hosts
