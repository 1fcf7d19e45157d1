/*
 * Queues keystrokes in typing order and drains them into the machine's keyboard; both ways in
 * share one loop under the lock.
 */
#include "hosts/pending_keys.h"

namespace hosts {

void PendingKeys::Press(machine::Keyboard& keyboard, uint16_t keystroke) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(keystroke);
  MoveLocked(keyboard);
}

void PendingKeys::MoveInto(machine::Keyboard& keyboard) {
  std::lock_guard lock(mutex_);
  MoveLocked(keyboard);
}

size_t PendingKeys::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

// Needs mutex_ held. A keystroke leaves the queue only once Push has accepted it.
void PendingKeys::MoveLocked(machine::Keyboard& keyboard) {
  while (!waiting_.empty() && keyboard.Push(waiting_.front())) waiting_.pop_front();
}

}  // namespace hosts
