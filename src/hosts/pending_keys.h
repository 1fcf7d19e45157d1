// Keystrokes a host has taken from the user, waiting for room in the
// machine's 16-slot buffer.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "machine/keyboard.h"

namespace hosts {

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
