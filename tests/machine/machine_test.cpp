#include "machine/machine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "machine/program_end.h"
#include "machine/test_frontend.h"

namespace {

TEST(MachinePublish, CopiesTheScreenAndCountsFrames) {
  machine::Machine m(machine::MachineConfig{});
  TestFrontend front;
  m.SetFrontend(&front);
  m.Video().Text()[0] = 'A';
  m.Time().AdvanceTo(1234);
  m.Publish();
  ASSERT_EQ(front.presented, 1);
  EXPECT_EQ(front.last->serial, 1u);
  EXPECT_EQ(front.last->time, 1234u);
  EXPECT_EQ(front.last->text[0], 'A');
  // The frame is a copy: later writes do not reach it.
  m.Video().Text()[0] = 'B';
  EXPECT_EQ(front.last->text[0], 'A');
  m.Publish();
  EXPECT_EQ(front.last->serial, 2u);
  EXPECT_EQ(front.last->text[0], 'B');
  EXPECT_EQ(m.Snapshot().serial, 2u);
}

// A frontend that shows nothing still counts its frames, but is handed no
// copies of them; its own snapshot sees the screen as it stands.
TEST(MachinePublish, AFrontendThatShowsNothingGetsNoCopies) {
  struct Blind : TestFrontend {
    bool ShowsFrames() const override { return false; }
  } front;
  machine::Machine m(machine::MachineConfig{});
  m.SetFrontend(&front);
  m.Video().Text()[0] = 'A';
  m.Publish();
  m.Publish();
  EXPECT_EQ(front.presented, 0);
  EXPECT_EQ(m.Snapshot().serial, 2u);
  EXPECT_EQ(m.Snapshot().text[0], 'A');
}

TEST(MachinePublish, RealTimeWorkPublishesEveryFifteenMilliseconds) {
  machine::MachineConfig config;
  config.time = machine::TimeMode::Real;
  machine::Machine m(config);
  TestFrontend front;
  m.SetFrontend(&front);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
  while (std::chrono::steady_clock::now() < end) m.SafePoint();
  EXPECT_GE(front.presented, 1);
}

TEST(MachineBreak, EndByBreakLatchesAndEnds) {
  machine::Machine m(machine::MachineConfig{});
  bool ran = false;
  m.SetBreakAction([&] { ran = true; });
  try {
    m.EndByBreak();
    ADD_FAILURE() << "EndByBreak returned";
  } catch (const machine::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 255);
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(m.Keys().BreakLatched());
}

TEST(MachineClock, VirtualTimeMovesOnlyForward) {
  machine::Clock clock(machine::TimeMode::Virtual);
  clock.AdvanceTo(100);
  clock.AdvanceTo(50);
  EXPECT_EQ(clock.Now(), 100u);
}

TEST(MachineClock, HostTimeOfForeverDoesNotWrap) {
  machine::Clock clock(machine::TimeMode::Real);
  EXPECT_GT(clock.HostTime(machine::kForever), std::chrono::steady_clock::now() + std::chrono::hours(24 * 365));
  EXPECT_LT(clock.HostTime(0), std::chrono::steady_clock::now() + std::chrono::seconds(1));
}

TEST(MachineDelay, InsideAHandlerEndsAtItsDeadline) {
  machine::Machine m(machine::MachineConfig{});
  static machine::Machine* current = nullptr;
  static int runs = 0;
  current = &m;
  runs = 0;
  m.SetVector(0x08, [] {
    // The first run waits across three ticks, none of which can come here.
    if (++runs == 1) current->Delay(200'000'000);
    current->BiosTimerTick();
  });
  m.Delay(60'000'000);
  const uint64_t firstTick = machine::Pit::NsAt(65'536);
  EXPECT_EQ(m.Time().Now(), firstTick + 200'000'000);
  EXPECT_EQ(runs, 1);
  // The three ticks that fell due meanwhile come at the next safe point.
  m.SafePoint();
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(m.BiosTicks(), 4u);
  current = nullptr;
}

}  // namespace
