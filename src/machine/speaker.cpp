#include "machine/speaker.h"

#include "machine/pit.h"

namespace machine {

void Speaker::WritePort(uint8_t value, uint32_t channel2Count, uint64_t now) {
  port61_ = value;
  Update(channel2Count, now);
}

void Speaker::Channel2Changed(uint32_t channel2Count, uint64_t now) { Update(channel2Count, now); }

void Speaker::Update(uint32_t channel2Count, uint64_t now) {
  uint32_t hz = ((port61_ & 3) == 3 && channel2Count != 0) ? static_cast<uint32_t>(kPitHz / channel2Count) : 0;
  if (hz == hz_) return;
  hz_ = hz;
  if (changes_.size() < 100000) changes_.push_back({now, hz});
}

}  // namespace machine
