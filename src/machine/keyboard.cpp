/*
 * Keystrokes sit in a ring under one mutex: Push and PressCtrlBreak add at the tail, Pop takes
 * from the head, and WaitUntil sleeps until an addition or Interrupt signals it. The tail is not
 * stored but computed from head_ and count_.
 */
#include "machine/keyboard.h"

namespace machine {

bool Keyboard::Push(uint16_t keystroke) {
  {
    std::lock_guard lock(mutex_);
    if (count_ == kSlots) return false;
    // With head_ 14 and count_ 3 the free slot is 17 % 16 = 1.
    ring_[(head_ + count_) % kSlots] = keystroke;
    ++count_;
  }
  changed_.notify_all();
  return true;
}

void Keyboard::PressCtrlBreak() {
  {
    std::lock_guard lock(mutex_);
    break_ = true;
    // When the ring is full only the latch records the break.
    if (count_ < kSlots) {
      ring_[(head_ + count_) % kSlots] = 0x0000;
      ++count_;
    }
  }
  changed_.notify_all();
}

bool Keyboard::HasKey() const {
  std::lock_guard lock(mutex_);
  return count_ != 0;
}

size_t Keyboard::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

bool Keyboard::Peek(uint16_t& keystroke) const {
  std::lock_guard lock(mutex_);
  if (count_ == 0) return false;
  keystroke = ring_[head_];
  return true;
}

bool Keyboard::Pop(uint16_t& keystroke) {
  std::lock_guard lock(mutex_);
  if (count_ == 0) return false;
  keystroke = ring_[head_];
  head_ = (head_ + 1) % kSlots;
  --count_;
  return true;
}

void Keyboard::Clear() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_ = 0;
}

bool Keyboard::BreakLatched() const { return break_.load(); }

bool Keyboard::TakeBreak() {
  std::lock_guard lock(mutex_);
  return break_.exchange(false);
}

bool Keyboard::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so an earlier key or Interrupt ends the wait at once.
  const bool early = changed_.wait_until(lock, deadline, [&] { return count_ != 0 || interrupted_; });
  interrupted_ = false;
  return early;
}

void Keyboard::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  changed_.notify_all();
}

}  // namespace machine
