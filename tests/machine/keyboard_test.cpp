/*
 * Checks the keystroke buffer: its capacity and order, the Ctrl-Break latch kept beside it, and
 * the waits that a key, an interrupt or a deadline ends. Keystrokes are 16-bit values that come
 * out in the order they went in. Waiting is tested with a second thread and with steady_clock
 * deadlines.
 */
#include "machine/keyboard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

using machine::Keyboard;

TEST(Keyboard, HoldsSixteenKeystrokesAndRefusesMore) {
  Keyboard keys;
  for (uint16_t i = 0; i < Keyboard::kSlots; ++i) EXPECT_TRUE(keys.Push(static_cast<uint16_t>(0x1000 + i)));
  EXPECT_FALSE(keys.Push(0x2000));
  EXPECT_EQ(keys.Count(), Keyboard::kSlots);
  uint16_t key = 0;
  for (uint16_t i = 0; i < Keyboard::kSlots; ++i) {
    ASSERT_TRUE(keys.Pop(key));
    EXPECT_EQ(key, 0x1000 + i);
  }
  EXPECT_FALSE(keys.Pop(key));
}

TEST(Keyboard, KeepsOrderAcrossTheRingsEnd) {
  Keyboard keys;
  uint16_t key = 0;
  // next is the value to push and expected the one due out, so next - expected is what the buffer
  // holds.
  uint16_t next = 0, expected = 0;
  // Ten rounds of pushing five and taking three wrap the ring several times.
  for (int round = 0; round < 10 && keys.Count() + 5 <= Keyboard::kSlots; ++round) {
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(keys.Push(next++));
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(keys.Pop(key));
      EXPECT_EQ(key, expected++);
    }
  }
  while (keys.Push(next)) ++next;
  EXPECT_EQ(keys.Count(), Keyboard::kSlots);
  while (keys.Pop(key)) EXPECT_EQ(key, expected++);
  // Equal only if the refused push stored nothing and no keystroke was lost or doubled.
  EXPECT_EQ(expected, next);
}

TEST(Keyboard, PeekLeavesTheKeystroke) {
  Keyboard keys;
  uint16_t key = 0;
  EXPECT_FALSE(keys.Peek(key));
  keys.Push(0x3B00);
  keys.Push(0x1C0D);
  ASSERT_TRUE(keys.Peek(key));
  EXPECT_EQ(key, 0x3B00);
  EXPECT_EQ(keys.Count(), 2u);
}

TEST(Keyboard, CtrlBreakLatchesAndStoresAnEmptyKeystroke) {
  Keyboard keys;
  keys.Push(0x1E61);
  keys.PressCtrlBreak();
  EXPECT_TRUE(keys.BreakLatched());
  uint16_t key = 0;
  ASSERT_TRUE(keys.Pop(key));
  EXPECT_EQ(key, 0x1E61);
  ASSERT_TRUE(keys.Pop(key));
  EXPECT_EQ(key, 0x0000);
  // Clear drops keystrokes but not the latch; TakeBreak reports it once and resets it.
  keys.Clear();
  EXPECT_TRUE(keys.BreakLatched());
  EXPECT_TRUE(keys.TakeBreak());
  EXPECT_FALSE(keys.BreakLatched());
  EXPECT_FALSE(keys.TakeBreak());
}

TEST(Keyboard, CtrlBreakOnAFullBufferStillLatches) {
  Keyboard keys;
  while (keys.Push(0x3920)) {
  }
  // There is no room for the empty keystroke, so the count stays at kSlots and the latch alone
  // records the break.
  keys.PressCtrlBreak();
  EXPECT_TRUE(keys.BreakLatched());
  EXPECT_EQ(keys.Count(), Keyboard::kSlots);
}

TEST(Keyboard, WaitEndsWhenAnotherThreadPushes) {
  Keyboard keys;
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    keys.Push(0x011B);
  });
  // The deadline is the latest the clock can express, so the push has to end this wait.
  EXPECT_TRUE(keys.WaitUntil(std::chrono::steady_clock::time_point::max()));
  EXPECT_TRUE(keys.HasKey());
  typist.join();
}

TEST(Keyboard, InterruptEndsOneWaitOnly) {
  Keyboard keys;
  // Comes before the wait, so it has to be remembered until then.
  keys.Interrupt();
  EXPECT_TRUE(keys.WaitUntil(std::chrono::steady_clock::now() + std::chrono::hours(1)));
  // Used up: the next wait runs to its deadline.
  EXPECT_FALSE(keys.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(5)));
  EXPECT_FALSE(keys.HasKey());
}

}  // namespace
