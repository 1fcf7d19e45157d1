/*
 * Replays timestamped audio events as samples. Add queues events, Render applies those that are
 * due before it computes each sample, and SkipTo applies the passed ones without output. Events
 * leave the queue from the front only, so one queued behind a later event waits for it.
 */
#include "hosts/audio_render.h"

#include <algorithm>

#include "machine/pit.h"

namespace hosts {
namespace {
// The speaker's square wave swings this far either side of the DSP's level.
constexpr int kSpeakerSwing = 0x40;
}  // namespace

uint64_t AudioRenderer::ClockOfSample(uint64_t n) {
  // Whole seconds and the remainder are scaled apart to keep the products small: sample 44101
  // gives 1193181 + 27 = 1193208.
  return n / kRate * machine::kPitHz + n % kRate * machine::kPitHz / kRate;
}

uint64_t AudioRenderer::FirstSampleAt(uint64_t clock) {
  // Rounding down can land too early: clock 1 gives sample 0 at clock 0, and the loop moves on to
  // sample 1 at clock 27.
  uint64_t n = clock / machine::kPitHz * kRate + clock % machine::kPitHz * kRate / machine::kPitHz;
  while (ClockOfSample(n) < clock) ++n;
  return n;
}

void AudioRenderer::Add(const std::vector<machine::AudioEvent>& events) {
  for (const machine::AudioEvent& e : events) {
    if (position_ > 0 && e.clock <= ClockOfSample(position_ - 1)) ++late_;
    pending_.push_back(e);
  }
}

void AudioRenderer::Apply(const machine::AudioEvent& e) {
  switch (e.signal) {
    case machine::AudioSignal::SpeakerCount:
      speakerCount_ = e.value;
      speakerStart_ = e.clock;
      break;
    case machine::AudioSignal::DspSpeaker:
      dspSpeaker_ = e.value != 0;
      break;
    case machine::AudioSignal::DspLevel:
      dacLevel_ = static_cast<uint8_t>(e.value);
      break;
  }
}

uint8_t AudioRenderer::Level(uint64_t clock) const {
  const int base = dspSpeaker_ ? dacLevel_ : 0x80;
  if (speakerCount_ == 0) return static_cast<uint8_t>(base);
  const uint64_t phase = (clock - std::min(clock, speakerStart_)) % speakerCount_;
  // A count of 1000 is high for clocks 0-499 and low for 500-999. The clamp matters near the
  // limits: 250 + 64 would wrap to 58.
  const int level = base + (phase < speakerCount_ / 2 ? kSpeakerSwing : -kSpeakerSwing);
  return static_cast<uint8_t>(std::clamp(level, 0, 255));
}

void AudioRenderer::Render(uint8_t* out, size_t count) {
  for (size_t i = 0; i < count; ++i, ++position_) {
    const uint64_t clock = ClockOfSample(position_);
    while (!pending_.empty() && pending_.front().clock <= clock) {
      Apply(pending_.front());
      pending_.pop_front();
    }
    out[i] = Level(clock);
  }
}

void AudioRenderer::SkipTo(uint64_t n) {
  const uint64_t clock = ClockOfSample(n);
  // An event exactly on sample n's clock stays queued; Render applies it before producing that
  // sample.
  while (!pending_.empty() && pending_.front().clock < clock) {
    Apply(pending_.front());
    pending_.pop_front();
  }
  position_ = n;
}

}  // namespace hosts
