/*
 * Checks the timer's conversion between clocks and nanoseconds and the way port writes program its
 * counts. A command to port 0x43 picks the channel and byte order, then data bytes go to 0x40 or
 * 0x42. Times are passed in by the caller, so no test waits.
 */
#include "machine/pit.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using machine::Pit;

TEST(Pit, ClockConversionsRoundTrip) {
  // 1 << 50 clocks times 10^9 does not fit in 64 bits, so the conversion cannot simply multiply
  // first in that width.
  for (uint64_t clocks : {0ull, 1ull, 108ull, 65'536ull, 1'193'180ull, 1'193'181ull, 1'193'182ull,
                          123'456'789'012ull, 1ull << 50})
    EXPECT_EQ(Pit::ClocksAt(Pit::NsAt(clocks)), clocks) << clocks;
  EXPECT_EQ(Pit::ClocksAt(1'000'000'000), machine::kPitHz);
  EXPECT_EQ(Pit::NsAt(machine::kPitHz), 1'000'000'000u);
  // Machine time a whole day ahead still converts exactly.
  EXPECT_EQ(Pit::ClocksAt(86'400'000'000'000ull), 86'400 * machine::kPitHz);
}

TEST(Pit, LowThenHighByteSetsTheCountAndTheNextTick) {
  Pit pit;
  EXPECT_EQ(pit.NextTick(), Pit::NsAt(65'536));
  const uint64_t now = 5'000'000;
  pit.WritePort(0x43, 0x34, now);
  pit.WritePort(0x40, 108, now);
  EXPECT_EQ(pit.Channel0Count(), 65'536u);  // not before the high byte
  pit.WritePort(0x40, 0, now);
  EXPECT_EQ(pit.Channel0Count(), 108u);
  // The new count runs from the clock of the write and drops the tick that was pending. The tick
  // after it lies 216 clocks from that same start, so rounding to nanoseconds does not add up.
  EXPECT_EQ(pit.NextTick(), Pit::NsAt(Pit::ClocksAt(now) + 108));
  pit.AdvanceTick();
  EXPECT_EQ(pit.NextTick(), Pit::NsAt(Pit::ClocksAt(now) + 216));
}

TEST(Pit, CountZeroMeans65536) {
  Pit pit;
  pit.WritePort(0x43, 0xB6, 0);
  pit.WritePort(0x42, 0, 0);
  pit.WritePort(0x42, 0, 0);
  EXPECT_EQ(pit.Channel2Count(), 65'536u);
}

struct AccessCase {
  uint8_t command;  // channel 2, this access mode, mode 3
  uint8_t byte;
  uint32_t count;
};

TEST(Pit, SingleByteAccessModes) {
  // 0x96 takes the low byte alone; 0xA6 takes the high byte alone, so 0x12 becomes 0x1200.
  const AccessCase cases[] = {{0x96, 0x20, 0x20}, {0xA6, 0x12, 0x1200}};
  for (const AccessCase& c : cases) {
    Pit pit;
    pit.WritePort(0x43, c.command, 0);
    pit.WritePort(0x42, c.byte, 0);
    EXPECT_EQ(pit.Channel2Count(), c.count) << std::hex << int{c.command};
  }
}

TEST(Pit, CounterLatchKeepsTheAccessMode) {
  Pit pit;
  pit.WritePort(0x43, 0x96, 0);  // channel 2, low byte only
  // The latch command has access bits 00; taken as a mode, they would replace low byte only.
  pit.WritePort(0x43, 0x80, 0);  // latch channel 2
  pit.WritePort(0x42, 0x40, 0);
  EXPECT_EQ(pit.Channel2Count(), 0x40u);
}

TEST(Pit, CommandRestartsTheByteOrder) {
  Pit pit;
  pit.WritePort(0x43, 0xB6, 0);
  pit.WritePort(0x42, 0x11, 0);  // a low byte left alone
  pit.WritePort(0x43, 0xB6, 0);
  pit.WritePort(0x42, 0xA9, 0);
  pit.WritePort(0x42, 0x04, 0);
  // Without the restart, the stale 0x11 would pair with 0xA9 as 0xA911.
  EXPECT_EQ(pit.Channel2Count(), 0x04A9u);
}

}  // namespace
