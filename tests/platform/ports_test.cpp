/*
 * Drives the emulated hardware through its I/O ports: display retrace, timer interrupt, interrupt
 * controller and speaker. Virtual time makes most results exact, since waits move the clock
 * instead of sleeping; the real-time tests allow some slack. A due tick is delivered only at a
 * safe point, such as a port read or a wait, so tests that advance the clock directly follow it
 * with a harmless read. Timer handlers record into one shared log, which must be reset before each
 * use. The speaker tests check both the current tone and the stream of changes kept for the host.
 */
#include "platform/ports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "machine/pit.h"
#include "machine/vga.h"
#include "machine/test_frontend.h"
#include "platform/attached_machine.h"

namespace {

using machine::Pit;
using machine::Vga;

constexpr uint64_t kFrame = Vga::kFrameNs;

// The retrace wait exactly as the toolkit writes it; returns the port reads.
int WaitRetrace() {
  int reads = 0;
  auto retrace = [&] {
    ++reads;
    return (platform::PortIn(0x3DA) & 0x08) != 0;
  };
  // The first loop leaves a retrace already in progress and the second waits for the next to
  // begin. Without the first, a call made during a retrace would return at once.
  while (retrace()) {
  }
  while (!retrace()) {
  }
  return reads;
}

TEST(WaitRetrace, ReturnsAtTheStartOfTheNextRetrace) {
  // From inside a retrace, just after one, mid-frame and just before the next.
  const uint64_t starts[] = {0, 30'000, Vga::kRetraceNs - 1, Vga::kRetraceNs, 5'000'000, kFrame - 1,
                             7 * kFrame + 10};
  for (uint64_t start : starts) {
    AttachedMachine pc;
    pc.m.Time().AdvanceTo(start);
    const int reads = WaitRetrace();
    const uint64_t end = pc.m.Time().Now();
    // The end is the next whole multiple of the frame time. From 7 * kFrame + 10 the division
    // gives 7, so the wait ends at 8 * kFrame; from 0, itself inside a retrace, it takes a full
    // frame.
    EXPECT_EQ(end, (start / kFrame + 1) * kFrame) << "from " << start;
    EXPECT_LE(end - start, kFrame) << "from " << start;
    // The clock jumps to the next edge while the program polls, so a handful of reads covers a
    // whole frame.
    EXPECT_LE(reads, 4) << "from " << start;
  }
}

TEST(WaitRetrace, SixtyFourCallsTakeSixtyFourFrames) {
  AttachedMachine pc;
  pc.m.Time().AdvanceTo(3'000'000);
  int reads = 0;
  for (int i = 0; i < 64; ++i) reads += WaitRetrace();
  // The start lies inside the first frame, so the first call only completes that frame and the
  // 64th ends at exactly 64 frames.
  EXPECT_EQ(pc.m.Time().Now(), 64 * kFrame);
  EXPECT_LE(reads, 64 * 4);
}

TEST(WaitRetrace, RealTimeSleepsInsteadOfSpinning) {
  AttachedMachine pc(RealTimeConfig());
  const uint64_t begin = pc.m.Time().Now();
  int reads = 0;
  constexpr int kCalls = 20;
  for (int i = 0; i < kCalls; ++i) reads += WaitRetrace();
  // A handful of reads per call: the machine slept to each edge.
  EXPECT_LE(reads, kCalls * 5);
  // The first wait may begin anywhere in a frame and be short; only the remaining 19 are sure to
  // last a whole frame.
  EXPECT_GE(pc.m.Time().Now() - begin, (kCalls - 1) * kFrame);
}

TEST(WaitRetrace, PublishesAFrameAtEachRetrace) {
  AttachedMachine pc;
  TestFrontend front;
  pc.m.SetFrontend(&front);
  pc.m.Time().AdvanceTo(5'000'000);
  for (int i = 0; i < 5; ++i) WaitRetrace();
  EXPECT_EQ(front.presented, 5);
  ASSERT_TRUE(front.last.has_value());
  EXPECT_EQ(front.last->time, 5 * kFrame);
  pc.m.SetFrontend(nullptr);
}

TEST(PortIn, AbsentPortsReadFF) {
  AttachedMachine pc;
  const uint16_t absent[] = {0x0000, 0x0210, 0x0216, 0x021A, 0x021C, 0x021E, 0x022C, 0x022E, 0x026E, 0x0300, 0x03FF};
  for (uint16_t port : absent)
    EXPECT_EQ(platform::PortIn(port), 0xFF) << std::hex << port;
}

// Timer handlers are plain functions: they keep their findings here.
struct TickLog {
  int count = 0;
  // Counts handlers now running. A second entry before the first has left would raise the deepest
  // value to 2.
  int depth = 0;
  int deepest = 0;
  // When false, the handler returns without acknowledging, and the interrupt controller holds back
  // further ticks.
  bool acknowledge = true;
  std::vector<uint64_t> times;
  // Times are recorded only when a test sets this pointer.
  machine::Machine* m = nullptr;
  platform::InterruptHandler saved = nullptr;
};
// Shared by the tests, so a log left over from an earlier one would spoil counts and could hold a
// pointer to a destroyed machine.
TickLog ticks;

void CountingHandler() {
  ++ticks.depth;
  if (ticks.depth > ticks.deepest) ticks.deepest = ticks.depth;
  ++ticks.count;
  if (ticks.m != nullptr) ticks.times.push_back(ticks.m->Now());
  // Writing 0x20 to port 0x20 is the end-of-interrupt command, without which no further tick is
  // delivered.
  if (ticks.acknowledge) platform::PortOut(0x20, 0x20);
  --ticks.depth;
}

// Calls the platform, which waits and reads ports, from inside the handler.
void BusyHandler() {
  ++ticks.depth;
  if (ticks.depth > ticks.deepest) ticks.deepest = ticks.depth;
  ++ticks.count;
  platform::PortIn(0x61);
  platform::WaitMicroseconds(250);
  platform::PortOut(0x20, 0x20);
  --ticks.depth;
}

void ChainingHandler() {
  ++ticks.count;
  // The handler doesn't acknowledge by itself; the saved BIOS handler does that and also counts
  // the tick.
  ticks.saved();
}

void StartTimer(uint16_t divisor) {
  // The control word announces a low byte followed by a high byte for channel 0, so the two writes
  // to 0x40 must keep this order. A divisor of 108 is sent as 108, then 0.
  platform::PortOut(0x43, 0x34);
  platform::PortOut(0x40, static_cast<uint8_t>(divisor & 0xFF));
  platform::PortOut(0x40, static_cast<uint8_t>(divisor >> 8));
}

class TimerInterrupt : public ::testing::Test {
 protected:
  void SetUp() override { ticks = TickLog{}; }
  // Hooks the timer interrupt and runs the timer at the sample rate of 11025 Hz.
  static void Hook(platform::InterruptHandler handler) {
    platform::SetInterruptVector(8, handler);
    StartTimer(108);
  }
  AttachedMachine pc;
};

TEST_F(TimerInterrupt, TicksAtTheProgrammedRate) {
  Hook(CountingHandler);
  platform::WaitMicroseconds(1'000'000);
  // 1193181 / 108 = 11047.97 ticks per second.
  EXPECT_GE(ticks.count, 11047);
  EXPECT_LE(ticks.count, 11048);
  EXPECT_EQ(ticks.deepest, 1);
}

TEST_F(TimerInterrupt, NowInsideTheHandlerIsTheTicksTime) {
  ticks.m = &pc.m;
  Hook(CountingHandler);
  const uint64_t startClock = Pit::ClocksAt(pc.m.Time().Now());
  // Work that ran for a millisecond without a safe point: the ticks come
  // late, together, each with its own time.
  pc.m.Time().AdvanceTo(pc.m.Time().Now() + 1'000'000);
  platform::PortIn(0x61);
  // One millisecond is about 1193 timer clocks, and 1193 / 108 gives 11 whole periods.
  ASSERT_EQ(ticks.times.size(), 11u);
  for (size_t i = 0; i < ticks.times.size(); ++i) EXPECT_EQ(ticks.times[i], Pit::NsAt(startClock + 108 * (i + 1)));
  // Outside a handler the machine's time is the clock's own time again.
  EXPECT_EQ(pc.m.Now(), pc.m.Time().Now());
}

// Real time: an idle wait wakes about once a millisecond and runs the ticks
// due by then, each still with its own time.
TEST(RealTimeTimerInterrupt, FastTicksWhileIdleKeepTheirOwnTimes) {
  AttachedMachine pc(RealTimeConfig());
  ticks = TickLog{};
  ticks.m = &pc.m;
  platform::SetInterruptVector(8, CountingHandler);
  StartTimer(108);
  const uint64_t startClock = Pit::ClocksAt(pc.m.Now());
  platform::WaitMicroseconds(100'000);
  ASSERT_GE(ticks.times.size(), 1100u);
  // Consecutive ticks lie exactly 108 clocks apart even though they were delivered in groups;
  // comparing clocks avoids the rounding of nanoseconds.
  for (size_t i = 1; i < ticks.times.size(); ++i) ASSERT_EQ(Pit::ClocksAt(ticks.times[i]) - Pit::ClocksAt(ticks.times[i - 1]), 108u) << i;
  EXPECT_LE(Pit::ClocksAt(ticks.times[0]) - startClock, 108u);
}

TEST_F(TimerInterrupt, NoFurtherTickUntilTheHandlerAcknowledges) {
  ticks.acknowledge = false;
  Hook(CountingHandler);
  platform::WaitMicroseconds(10'000);
  // About 110 periods pass in the 10 ms, but the first tick was never acknowledged.
  EXPECT_EQ(ticks.count, 1);
  platform::PortOut(0x20, 0x20);
  // The tick that waited comes at the next safe point, and only that one.
  platform::PortIn(0x61);
  EXPECT_EQ(ticks.count, 2);
  platform::WaitMicroseconds(10'000);
  // The second tick wasn't acknowledged either, so delivery has stopped again.
  EXPECT_EQ(ticks.count, 2);
}

TEST_F(TimerInterrupt, MaskedTickWaitsForTheUnmask) {
  ticks.m = &pc.m;
  // Bit 0 of the mask port covers the timer. It is set before the timer starts, so no tick can
  // slip through.
  platform::PortOut(0x21, 0x01);
  Hook(CountingHandler);
  const uint64_t startClock = Pit::ClocksAt(pc.m.Time().Now());
  platform::WaitMicroseconds(1'000);
  EXPECT_EQ(ticks.count, 0);
  platform::PortOut(0x21, 0x00);
  platform::PortIn(0x61);
  ASSERT_EQ(ticks.count, 1);
  // About eleven periods passed while masked, yet one tick is delivered, carrying the time at
  // which the first fell due.
  EXPECT_EQ(ticks.times[0], Pit::NsAt(startClock + 108));
}

TEST_F(TimerInterrupt, HandlersNeverNest) {
  // This handler waits 250 us while a tick falls due about every 90.5 us, so ticks become due
  // while it is still running.
  Hook(BusyHandler);
  platform::WaitMicroseconds(5'000);
  EXPECT_GT(ticks.count, 1);
  EXPECT_EQ(ticks.deepest, 1);
}

TEST_F(TimerInterrupt, BiosHandlerCountsEighteenTicksASecond) {
  platform::WaitMicroseconds(10'000'000);
  // 10 s x 1193181 / 65536 = 182.06
  EXPECT_EQ(platform::BiosTickCount(), 182u);
}

TEST_F(TimerInterrupt, ChainedBiosHandlerKeepsCountAndAcknowledges) {
  // The BIOS handler must be fetched before Hook replaces it; afterwards the vector would return
  // ChainingHandler, which would call itself.
  ticks.saved = platform::GetInterruptVector(8);
  Hook(ChainingHandler);
  platform::WaitMicroseconds(20'000);
  EXPECT_GE(ticks.count, 220);
  EXPECT_EQ(platform::BiosTickCount(), static_cast<uint32_t>(ticks.count));
}

TEST_F(TimerInterrupt, StandardRateComesBackWithCountZero) {
  Hook(CountingHandler);
  platform::WaitMicroseconds(1'000);
  // The timer takes a divisor of 0 as 65536, the slowest rate.
  StartTimer(0);
  const int before = ticks.count;
  platform::WaitMicroseconds(1'000'000);
  // 1193181 / 65536 = 18.2 ticks per second.
  EXPECT_GE(ticks.count - before, 18);
  EXPECT_LE(ticks.count - before, 19);
}

void ToneOn(uint32_t hz) {
  // The divisor must fit in 16 bits. 19 Hz gives 62799, which does; 18 Hz would give 66287, which
  // does not.
  const uint32_t divisor = 1193181 / hz;
  platform::PortOut(0x43, 0xB6);
  platform::PortOut(0x42, static_cast<uint8_t>(divisor & 0xFF));
  platform::PortOut(0x42, static_cast<uint8_t>(divisor >> 8));
  // Bits 0 and 1 open the timer gate and connect the speaker; the other bits of the port are kept.
  platform::PortOut(0x61, static_cast<uint8_t>(platform::PortIn(0x61) | 3));
}

void ToneOff() { platform::PortOut(0x61, static_cast<uint8_t>(platform::PortIn(0x61) & ~3)); }

TEST(Speaker, ToneFollowsTheChannelTwoDivisor) {
  for (uint32_t hz : {19u, 300u, 440u, 1000u, 20000u}) {
    AttachedMachine pc;
    ToneOn(hz);
    // Dividing twice repeats the rounding of the divisor. For 20000 Hz the divisor is 59, and the
    // tone is 1193181 / 59 = 20223 Hz.
    EXPECT_EQ(pc.m.Beeper().ToneHz(), 1193181 / (1193181 / hz)) << hz;
    ToneOff();
    EXPECT_EQ(pc.m.Beeper().ToneHz(), 0u) << hz;
  }
}

TEST(Speaker, WritesEachChangeToTheAudioStreamInTimerClocks) {
  AttachedMachine pc;
  pc.m.Audio().Listen();
  platform::WaitMicroseconds(1'000);
  ToneOn(300);
  platform::WaitMicroseconds(15'000);
  ToneOff();
  std::vector<machine::AudioEvent> changes;
  pc.m.Audio().Take(changes);
  // Switching the tone on takes four port writes but yields one event, because nothing is audible
  // until the last write opens the gate.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].clock, machine::Pit::ClocksAt(1'000'000));
  EXPECT_EQ(changes[0].signal, machine::AudioSignal::SpeakerCount);
  EXPECT_EQ(changes[0].value, 1193181u / 300);
  // The tone ends 1 ms + 15 ms after the start, so the event is stamped at 16 ms.
  EXPECT_EQ(changes[1].clock, machine::Pit::ClocksAt(16'000'000));
  EXPECT_EQ(changes[1].value, 0u);
}

TEST(Speaker, KeepsEveryChangeUntilTheHostTakesIt) {
  AttachedMachine pc;
  pc.m.Audio().Listen();
  for (int i = 0; i < 60'000; ++i) {
    ToneOn(1000);
    ToneOff();
  }
  std::vector<machine::AudioEvent> changes;
  pc.m.Audio().Take(changes);
  // 60,000 rounds with one change on and one off make 120,000 events, none of them dropped while
  // the host takes nothing.
  EXPECT_EQ(changes.size(), 120'000u);
  changes.clear();
  // Taking hands the events over, so a second take finds none.
  pc.m.Audio().Take(changes);
  EXPECT_TRUE(changes.empty());
}

TEST(Speaker, SilentUnlessBothGateBitsAreSet) {
  AttachedMachine pc;
  ToneOn(1000);
  platform::PortOut(0x61, 0x01);
  EXPECT_EQ(pc.m.Beeper().ToneHz(), 0u);
  platform::PortOut(0x61, 0x02);
  EXPECT_EQ(pc.m.Beeper().ToneHz(), 0u);
  platform::PortOut(0x61, 0x03);
  EXPECT_EQ(pc.m.Beeper().ToneHz(), 1000u);
  // A new divisor while the gate is open changes the pitch at once.
  ToneOn(500);
  EXPECT_EQ(pc.m.Beeper().ToneHz(), 500u);
}

}  // namespace
