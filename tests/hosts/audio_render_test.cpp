/*
 * Checks the renderer that turns timed sound events into unsigned 8-bit samples at 44100 a second.
 * The tests add events stamped in PIT clocks, render a run of samples and compare them with levels
 * worked out from ClockOfSample. A renderer keeps its position and its levels between calls, so
 * the order of Add, Render and SkipTo matters.
 */
#include "hosts/audio_render.h"

#include <gtest/gtest.h>

#include <vector>

#include "machine/pit.h"

namespace {

using machine::AudioEvent;
using machine::AudioSignal;
using Renderer = hosts::AudioRenderer;

std::vector<uint8_t> Render(Renderer& r, size_t count) {
  std::vector<uint8_t> out(count);
  r.Render(out.data(), out.size());
  return out;
}

TEST(AudioRenderer, SampleClocksRoundTrip) {
  EXPECT_EQ(Renderer::ClockOfSample(44100), machine::kPitHz);
  EXPECT_EQ(Renderer::ClockOfSample(1), 27u);  // 1193181 / 44100 = 27.06
  // FirstSampleAt must give the earliest sample at or after a clock: 27 gives sample 1, and 28
  // gives sample 2, at clock 54. Sample 0 has no sample before it to compare with.
  for (uint64_t clock : {0ull, 1ull, 27ull, 28ull, 1193181ull, 123456789ull}) {
    const uint64_t n = Renderer::FirstSampleAt(clock);
    EXPECT_GE(Renderer::ClockOfSample(n), clock);
    if (n > 0) {
      EXPECT_LT(Renderer::ClockOfSample(n - 1), clock);
    }
  }
}

TEST(AudioRenderer, HoldsTheLevelOfTheLastSampleWhileTheSpeakerIsOn) {
  Renderer r;
  r.Add({{0, AudioSignal::DspLevel, 0x10},        // speaker still off: not heard
         {100, AudioSignal::DspSpeaker, 1},
         {200, AudioSignal::DspLevel, 0x20},
         {270, AudioSignal::DspLevel, 0x30},       // exactly sample 10's clock
         {271, AudioSignal::DspLevel, 0x40},
         {500, AudioSignal::DspSpeaker, 0}});
  // Twenty samples reach clock 514, so just the last one, sample 19, falls after the speaker goes
  // off at 500.
  const std::vector<uint8_t> out = Render(r, 20);
  for (size_t n = 0; n < out.size(); ++n) {
    const uint64_t clock = Renderer::ClockOfSample(n);
    const uint8_t expected = clock < 100 ? 0x80 : clock < 200 ? 0x10 : clock < 270 ? 0x20 : clock < 271 ? 0x30 : clock < 500 ? 0x40 : 0x80;
    EXPECT_EQ(out[n], expected) << n;
  }
  EXPECT_EQ(r.Position(), 20u);
  EXPECT_EQ(r.LateEvents(), 0u);
}

TEST(AudioRenderer, SoundsTheSpeakersSquareWaveAroundTheDspLevel) {
  Renderer r;
  const uint32_t count = 2706;  // 441 Hz: a period of 100 samples
  r.Add({{0, AudioSignal::SpeakerCount, count}});
  const std::vector<uint8_t> out = Render(r, 300);
  for (size_t n = 0; n < out.size(); ++n) {
    // A period starts high, 0x40 above the middle level 0x80, and spends its second half 0x40
    // below.
    const bool high = Renderer::ClockOfSample(n) % count < count / 2;
    EXPECT_EQ(out[n], high ? 0xC0 : 0x40) << n;
  }
  r.Add({{Renderer::ClockOfSample(300), AudioSignal::SpeakerCount, 0}});
  for (uint8_t level : Render(r, 10)) EXPECT_EQ(level, 0x80);
}

TEST(AudioRenderer, AnEventThatComesAfterItsTimeIsLateAndPlaysAtOnce) {
  Renderer r;
  r.Add({{0, AudioSignal::DspSpeaker, 1}, {0, AudioSignal::DspLevel, 0x00}});
  Render(r, 10);
  r.Add({{100, AudioSignal::DspLevel, 0xFF}, {1000, AudioSignal::DspLevel, 0x01}});
  // These are samples 10 to 49: the event at 100 is already past, and the one at 1000 takes effect
  // at sample 37.
  const std::vector<uint8_t> out = Render(r, 40);
  EXPECT_EQ(out[0], 0xFF);
  EXPECT_EQ(r.LateEvents(), 1u);
  r.SkipTo(1000);
  EXPECT_EQ(Render(r, 1)[0], 0x01);
}

}  // namespace
