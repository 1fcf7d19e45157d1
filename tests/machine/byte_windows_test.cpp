#include "machine/byte_windows.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// Two handles' windows over 100 bytes each, as a copy leaves them: one
// reading ahead, one with room to write behind.
struct TwoWindows {
  TwoWindows() {
    windows.Of(5).OpenRead(from.data(), from.data() + from.size());
    windows.Of(6).OpenWrite(to.data(), to.data() + to.size() - 1);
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
  pair.windows.Stop();
  pair.windows.Serve(63);
  EXPECT_LE(pair.Copied(), 63);
  // A window with less left than its share keeps what it has.
  TwoWindows few;
  few.windows.Stop();
  few.windows.Of(5).OpenRead(few.from.data() + 95, few.from.data() + few.from.size());
  few.windows.Serve(63);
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

TEST(ByteWindows, AStoppedWindowKeepsItsPlaceAndServesOnFromItAfterServe) {
  TwoWindows pair;
  uint8_t bytes[100] = {};
  for (int i = 0; i < 100; ++i) pair.from[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  ASSERT_TRUE(pair.windows.Take(5, bytes, 10));
  pair.windows.Stop();
  pair.windows.Stop();
  EXPECT_FALSE(pair.windows.Take(5, bytes, 1));
  EXPECT_EQ(pair.windows.Of(5).ReadNext(), pair.from.data() + 10);
  // A window opened while the windows are stopped waits for Serve.
  pair.windows.Of(7).OpenRead(pair.from.data(), pair.from.data() + 50);
  EXPECT_FALSE(pair.windows.Take(7, bytes, 1));
  pair.windows.Serve();
  ASSERT_TRUE(pair.windows.Take(5, bytes, 90));
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[89], 99);
  EXPECT_FALSE(pair.windows.Take(5, bytes, 1));
  EXPECT_TRUE(pair.windows.Take(7, bytes, 50));
  // A share bounds a window only until the next Serve.
  pair.windows.Of(6).OpenWrite(pair.to.data(), pair.to.data() + 99);
  pair.windows.Stop();
  pair.windows.Serve(4);
  EXPECT_FALSE(pair.windows.Put(6, bytes, 5));
  EXPECT_TRUE(pair.windows.Put(6, bytes, 4));
  pair.windows.Stop();
  pair.windows.Serve();
  EXPECT_TRUE(pair.windows.Put(6, bytes, 95));
  EXPECT_FALSE(pair.windows.Put(6, bytes, 1));
  pair.windows.Of(6).Close();
  EXPECT_FALSE(pair.windows.Put(6, bytes, 1));
}

}  // namespace
