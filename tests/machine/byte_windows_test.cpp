#include "machine/byte_windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Two handles' windows over 100 bytes each, as a copy leaves them: one
// reading ahead, one with room to write behind.
struct TwoWindows {
  TwoWindows() {
    const machine::ByteWindow in = windows.Of(5);
    in.readNext = from.data();
    in.readEnd = from.data() + from.size();
    const machine::ByteWindow out = windows.Of(6);
    out.writeNext = to.data();
    out.writeEnd = to.data() + to.size() - 1;
    windows.Serve();
  }
  // Alternating one-byte reads and writes until one is not served.
  int Copied() {
    int served = 0;
    for (uint8_t byte = 0;; served += 2) {
      if (!windows.Take(5, &byte, 1)) return served;
      if (!windows.Put(6, &byte, 1)) return served + 1;
    }
  }

  std::array<uint8_t, 100> from{};
  std::array<uint8_t, 100> to{};
  machine::ByteWindows windows;
};

TEST(ByteWindows, LimitBoundsTheRequestsOfAllWindowsTogether) {
  TwoWindows pair;
  pair.windows.Limit(63);
  EXPECT_LE(pair.Copied(), 63);
  // A window with less left than its share keeps what it has.
  TwoWindows few;
  few.windows.Of(5).readNext = few.from.data() + 95;
  few.windows.Limit(63);
  EXPECT_EQ(few.Copied(), 10);
}

TEST(ByteWindows, ServeNothingWhenStoppedOrOutOfBytes) {
  TwoWindows pair;
  uint8_t bytes[100] = {};
  EXPECT_FALSE(pair.windows.Take(5, bytes, 0)) << "no bytes: the DOS layer answers";
  EXPECT_FALSE(pair.windows.Take(7, bytes, 1)) << "a handle with no window";
  EXPECT_FALSE(pair.windows.Take(machine::ByteWindows::kHandles, bytes, 1));
  EXPECT_FALSE(pair.windows.Take(5, bytes, 101));
  EXPECT_TRUE(pair.windows.Take(5, bytes, 100));
  EXPECT_FALSE(pair.windows.Take(5, bytes, 1));
  EXPECT_FALSE(pair.windows.Put(6, bytes, 100)) << "a write never fills the buffer";
  EXPECT_TRUE(pair.windows.Put(6, bytes, 99));
  EXPECT_FALSE(pair.windows.Put(6, bytes, 1));
  TwoWindows stopped;
  stopped.windows.Stop();
  EXPECT_FALSE(stopped.windows.Take(5, bytes, 1));
  EXPECT_FALSE(stopped.windows.Put(6, bytes, 1));
}

}  // namespace
