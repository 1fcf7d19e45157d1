// Reads a sound back out of the headless host's audio file (8-bit mono at
// 44100 Hz): the DSP level of each output sample is the last sample sent
// at or before its clock, 80h before the first and after the last.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

inline uint64_t ClockOfSample(uint64_t n) { return n * 1193181 / 44100; }

// Whether `out` (the file's samples, header taken off) is `samples` sent
// one per `divisor` timer clocks from some first tick, the speaker turned
// off by the tick that sends the last one, then silence for good. Sets
// the clocks of the first tick and of the one that ended the sound.
struct HeardSpan {
  uint64_t first = 0, last = 0;
};
inline ::testing::AssertionResult HeardAtDivisor(const std::string& out, const std::string& samples, uint64_t divisor,
                                                 HeardSpan& span) {
  const size_t heard = samples.size() - 1;
  const auto expected = [&](uint64_t firstTick, size_t n) -> uint8_t {
    const uint64_t clock = ClockOfSample(n);
    if (clock < firstTick) return 0x80;
    const uint64_t k = (clock - firstTick) / divisor;
    return k < heard ? static_cast<uint8_t>(samples[k]) : 0x80;
  };
  // Where the first audible sample shows bounds the clock of the first tick.
  const size_t firstOut = out.find_first_not_of('\x80');
  const size_t firstSample = samples.find_first_not_of('\x80');
  if (firstOut == std::string::npos || firstOut == 0 || firstSample == std::string::npos)
    return ::testing::AssertionFailure() << "nothing audible, or sound from the very first output sample";
  const uint64_t latest = ClockOfSample(firstOut) - firstSample * divisor;
  for (uint64_t firstTick = latest - ClockOfSample(1) - 1; firstTick <= latest; ++firstTick) {
    size_t n = 0;
    while (n < out.size() && static_cast<uint8_t>(out[n]) == expected(firstTick, n)) ++n;
    if (n == out.size()) {
      span = {firstTick, firstTick + heard * divisor};
      return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "no start of the timer explains every output sample";
}
