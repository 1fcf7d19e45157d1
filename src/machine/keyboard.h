// BIOS keyboard buffer: 16 keystrokes, each the scan code in the high byte and
// the character code in the low byte (as INT 16h returns them), plus the
// Ctrl-Break latch. It is the mailbox between a host's input thread and the
// CPU thread, so every member locks, but for the read of the latch, an atomic.
#pragma once
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace machine {

class Keyboard {
 public:
  static constexpr size_t kSlots = 16;

  // Host side: appends a keystroke. Returns false (and keeps nothing) when full.
  bool Push(uint16_t keystroke);
  // Host side: Ctrl-Break. Latches the break and, as the BIOS does, stores a
  // 0000h keystroke so that a pending read returns.
  void PressCtrlBreak();

  bool HasKey() const;
  size_t Count() const;
  bool Peek(uint16_t& keystroke) const;
  bool Pop(uint16_t& keystroke);
  void Clear();

  bool BreakLatched() const;
  // Returns whether the latch was set, and clears it.
  bool TakeBreak();

  // CPU side: blocks until a keystroke is waiting, an Interrupt comes or the
  // host instant passes. Returns whether it ended early (key or Interrupt);
  // an Interrupt is used up by the wait it ends.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);
  // Host side: ends the current WaitUntil, or the next one if none runs, so
  // that the machine asks its frontend again.
  void Interrupt();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::array<uint16_t, kSlots> ring_{};
  size_t head_ = 0;
  size_t count_ = 0;
  // Read without the lock: the program asks at every console call.
  std::atomic<bool> break_ = false;
  bool interrupted_ = false;
};

}  // namespace machine
