// Turns the machine's audio stream into what a host plays: 8-bit unsigned
// mono samples at 44100 Hz. Output sample n stands for timer clock
// n * 1193181 / 44100 (rounded down) and holds the state of every event up
// to that clock: the DAC's level while the DSP's speaker is on, 80h while it
// is off, plus the PC speaker's square wave while it sounds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "machine/audio_stream.h"

namespace hosts {

class AudioRenderer {
 public:
  static constexpr uint32_t kRate = 44100;
  static uint64_t ClockOfSample(uint64_t n);
  // The first sample whose clock is at or after `clock`.
  static uint64_t FirstSampleAt(uint64_t clock);

  // Events in the order the machine wrote them. One whose clock was passed
  // by a sample already rendered is late: it takes effect at the next sample.
  void Add(const std::vector<machine::AudioEvent>& events);
  // Renders the next `count` samples.
  void Render(uint8_t* out, size_t count);
  // Moves on to sample `n` without rendering what lies between.
  void SkipTo(uint64_t n);

  uint64_t Position() const { return position_; }
  uint64_t LateEvents() const { return late_; }

 private:
  void Apply(const machine::AudioEvent& e);
  uint8_t Level(uint64_t clock) const;

  std::deque<machine::AudioEvent> pending_;
  uint64_t position_ = 0;
  uint64_t late_ = 0;
  bool dspSpeaker_ = false;
  uint8_t dacLevel_ = 0x80;
  uint32_t speakerCount_ = 0;
  uint64_t speakerStart_ = 0;
};

}  // namespace hosts
