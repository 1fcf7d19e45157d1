// Port 61h: bit 0 gates timer channel 2, bit 1 drives the speaker with it.
// The speaker sounds channel 2's square wave while both bits are set.
#pragma once
#include <cstdint>
#include <vector>

namespace machine {

struct ToneChange {
  uint64_t time;   // machine time, ns
  uint32_t hz;     // 0 = silent
};

class Speaker {
 public:
  bool OwnsPort(uint16_t port) const { return port == 0x61; }
  uint8_t ReadPort() const { return port61_; }
  void WritePort(uint8_t value, uint32_t channel2Count, uint64_t now);
  // Channel 2 was reprogrammed: the pitch follows while the gate is open.
  void Channel2Changed(uint32_t channel2Count, uint64_t now);

  uint32_t ToneHz() const { return hz_; }
  // Every change of tone since power-on, oldest first, for the audio output.
  const std::vector<ToneChange>& Changes() const { return changes_; }

 private:
  void Update(uint32_t channel2Count, uint64_t now);
  uint8_t port61_ = 0x00;
  uint32_t hz_ = 0;
  std::vector<ToneChange> changes_;
};

}  // namespace machine
