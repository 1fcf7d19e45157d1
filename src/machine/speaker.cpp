/*
 * Combines the two low bits of port 61h with channel 2's count and reports to the audio stream
 * when the result changes.
 */
#include "machine/speaker.h"

namespace machine {

void Speaker::Attach(PortBus& bus) {
  bus.Attach(0x61, 0x61,
             {[this](uint16_t, uint64_t) { return ReadPort(); },
              [this](uint16_t, uint8_t value, uint64_t now) { WritePort(value, now); }});
  pit_.OnChannel2Change([this](uint64_t now) { Channel2Changed(now); });
}

void Speaker::WritePort(uint8_t value, uint64_t now) {
  port61_ = value;
  Update(now);
}

void Speaker::Channel2Changed(uint64_t now) { Update(now); }

void Speaker::Update(uint64_t now) {
  const uint32_t count = (port61_ & 3) == 3 ? pit_.Channel2Count() : 0;
  // Rewriting port 61h with the same low bits and count adds no event.
  if (count == count_) return;
  count_ = count;
  audio_.Write(Pit::ClocksAt(now), AudioSignal::SpeakerCount, count);
}

}  // namespace machine
