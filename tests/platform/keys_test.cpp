/*
 * Tests the BIOS keyboard calls and what the machine does while a program waits for a key. A key
 * test only looks, while a read removes the key; a second empty test in a row counts as waiting,
 * just as a read does. While waiting, the machine asks the frontend, which may push a key or name
 * a time at which to be asked again. With no frontend in virtual time no key can come, so the wait
 * ends the program as Ctrl-Break would.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "machine/program_end.h"
#include "machine/test_frontend.h"
#include "platform/attached_machine.h"
#include "platform/bios.h"
#include "platform/ports.h"
#include "platform/runtime.h"
#include "toolkit/scan_codes.h"

namespace {

// Whole keystrokes: scan code high, character low.
constexpr uint16_t kEnterKey = kEnter << 8 | 0x0D;
// Function keys have no character, so the low byte stays zero.
constexpr uint16_t kF1Key = kF1 << 8;

TEST(BiosKeyWaiting, SingleEmptyTestReturnsAtOnce) {
  AttachedMachine pc;
  uint16_t key = 0;
  EXPECT_FALSE(platform::BiosKeyWaiting(key));
  // The virtual clock still stands at zero, which shows that the test didn't wait.
  EXPECT_EQ(pc.m.Time().Now(), 0u);
}

TEST(BiosKeyWaiting, LeavesTheKeyInTheBuffer) {
  AttachedMachine pc;
  pc.m.Keys().Push(kF1Key);
  uint16_t key = 0;
  ASSERT_TRUE(platform::BiosKeyWaiting(key));
  EXPECT_EQ(key, kF1Key);
  EXPECT_TRUE(platform::BiosKeyWaiting(key));
  EXPECT_EQ(platform::BiosReadKey(), kF1Key);
  EXPECT_EQ(pc.m.Keys().Count(), 0u);
}

TEST(BiosKeyWaiting, SecondTestInARowWaitsForAKey) {
  AttachedMachine pc;
  TestFrontend front;
  // The key is pushed only when the machine says it is blocking, so the first test still finds the
  // buffer empty.
  front.onKeyWanted = [](machine::Machine& m, bool blocking) {
    if (blocking) m.Keys().Push(kEnterKey);
    return machine::kForever;
  };
  pc.m.SetFrontend(&front);
  uint16_t key = 0;
  EXPECT_FALSE(platform::BiosKeyWaiting(key));
  EXPECT_TRUE(platform::BiosKeyWaiting(key));
  EXPECT_EQ(key, kEnterKey);
  // The frontend is asked at both tests, but only the second is marked as blocking.
  EXPECT_EQ(front.wants, (std::vector<bool>{false, true}));
  EXPECT_EQ(pc.m.Keys().Count(), 1u);
  pc.m.SetFrontend(nullptr);
}

TEST(BiosKeyWaiting, TestsWithAnotherCallBetweenDoNotWait) {
  AttachedMachine pc;
  TestFrontend front;
  pc.m.SetFrontend(&front);
  uint16_t key = 0;
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(platform::BiosKeyWaiting(key));
    // Any value will do here. The port read only has to be a call between two key tests, which
    // keeps them from counting as a polling loop.
    platform::PortIn(0x61);
  }
  EXPECT_EQ(front.wants, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(pc.m.Time().Now(), 0u);
  pc.m.SetFrontend(nullptr);
}

TEST(BiosReadKey, IdlesUntilTheTimeTheFrontendNames) {
  AttachedMachine pc;
  TestFrontend front;
  // At the first ask the clock is at 0, so the answer is 50 ms. The machine moves its clock there
  // and asks again, and this time the key is pushed.
  front.onKeyWanted = [](machine::Machine& m, bool) -> uint64_t {
    const uint64_t due = 50 * machine::kNsPerMs;
    if (m.Now() < due) return due;
    m.Keys().Push(kF1Key);
    return machine::kForever;
  };
  pc.m.SetFrontend(&front);
  EXPECT_EQ(platform::BiosReadKey(), kF1Key);
  EXPECT_EQ(pc.m.Time().Now(), 50 * machine::kNsPerMs);
  EXPECT_EQ(front.wants, (std::vector<bool>{true, true}));
  // The timer kept running meanwhile: 50 ms is 0.9 ticks of 54.9 ms.
  EXPECT_EQ(platform::BiosTickCount(), 0u);
  pc.m.SetFrontend(nullptr);
}

// A break handler is a plain function without captures, so it leaves its trace in a global that is
// reset before each wait.
bool breakHandlerRan = false;
void NoteBreak() { breakHandlerRan = true; }

TEST(KeyWait, WithoutAFrontendInVirtualTimeEndsAsCtrlBreak) {
  const std::function<void()> waits[] = {
      [] { platform::BiosReadKey(); },
      [] {
        uint16_t key = 0;
        platform::BiosKeyWaiting(key);
        platform::BiosKeyWaiting(key);
      },
  };
  for (const auto& wait : waits) {
    AttachedMachine pc;
    breakHandlerRan = false;
    platform::SetBreakHandler(NoteBreak);
    try {
      wait();
      ADD_FAILURE() << "the wait returned";
    } catch (const machine::ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 255);
    }
    EXPECT_TRUE(breakHandlerRan);
    // The break stays latched because nothing in the program has taken it.
    EXPECT_TRUE(platform::BreakPending());
  }
}

TEST(KeyWait, RealTimeReadTakesAKeyFromAnotherThread) {
  AttachedMachine pc(RealTimeConfig());
  TestFrontend front;
  std::thread typist;
  front.onKeyWanted = [&](machine::Machine& m, bool) {
    // The frontend may be asked more than once. Assigning to a thread that is still joinable would
    // terminate the process, so the typist starts only once.
    if (!typist.joinable())
      typist = std::thread([&m] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        m.Keys().Push(kEnterKey);
      });
    return machine::kForever;
  };
  pc.m.SetFrontend(&front);
  EXPECT_EQ(platform::BiosReadKey(), kEnterKey);
  // Joining is required before the thread object is destroyed, and it ends the thread's use of the
  // machine.
  typist.join();
  pc.m.SetFrontend(nullptr);
}

TEST(KeyWait, InterruptMakesTheMachineAskTheFrontendAgain) {
  AttachedMachine pc(RealTimeConfig());
  TestFrontend front;
  std::thread host;
  front.onKeyWanted = [&](machine::Machine& m, bool) {
    // The current ask is already in the list when this runs, so size 1 means the first one.
    if (front.wants.size() == 1)
      host = std::thread([&m] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // No key is pushed here. The read can finish only if the interrupt wakes the machine and
        // it asks the frontend a second time.
        m.Keys().Interrupt();
      });
    else
      m.Keys().Push(kF1Key);
    return machine::kForever;
  };
  pc.m.SetFrontend(&front);
  EXPECT_EQ(platform::BiosReadKey(), kF1Key);
  EXPECT_EQ(front.wants.size(), 2u);
  // The thread still refers to the machine, so it must finish before the test leaves this scope.
  host.join();
  pc.m.SetFrontend(nullptr);
}

TEST(BiosClearKeyboard, EmptiesTheBufferWithoutWaiting) {
  AttachedMachine pc;
  for (uint16_t key : {kEnterKey, kF1Key, uint16_t{0x011B}}) pc.m.Keys().Push(key);
  platform::BiosClearKeyboard();
  uint16_t key = 0;
  // This is the first key test, so it returns at once even though the buffer is empty.
  EXPECT_FALSE(platform::BiosKeyWaiting(key));
  EXPECT_EQ(pc.m.Time().Now(), 0u);
}

TEST(TakeBreak, ClearsTheLatch) {
  AttachedMachine pc;
  EXPECT_FALSE(platform::BreakPending());
  pc.m.Keys().PressCtrlBreak();
  EXPECT_TRUE(platform::BreakPending());
  EXPECT_TRUE(platform::TakeBreak());
  EXPECT_FALSE(platform::BreakPending());
  EXPECT_FALSE(platform::TakeBreak());
  // The break's own keystroke is still there for a waiting read.
  EXPECT_EQ(platform::BiosReadKey(), 0x0000);
}

}  // namespace
