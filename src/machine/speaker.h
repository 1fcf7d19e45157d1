// Port 61h: bit 0 gates timer channel 2, bit 1 drives the speaker with it.
// The speaker sounds channel 2's square wave while both bits are set; each
// change of what it sounds goes into the audio stream.
#pragma once
#include <cstdint>

#include "machine/audio_stream.h"
#include "machine/pit.h"
#include "machine/port_bus.h"

namespace machine {

class Speaker {
 public:
  Speaker(Pit& pit, AudioStream& audio) : pit_(pit), audio_(audio) {}
  // Answers port 61h, and follows channel 2 as it is reprogrammed.
  void Attach(PortBus& bus);

  uint8_t ReadPort() const { return port61_; }
  void WritePort(uint8_t value, uint64_t now);
  // Channel 2 was reprogrammed: the pitch follows while the gate is open.
  void Channel2Changed(uint64_t now);

  // The pitch sounding now, 0 when silent.
  uint32_t ToneHz() const { return count_ == 0 ? 0 : static_cast<uint32_t>(kPitHz / count_); }

 private:
  void Update(uint64_t now);
  Pit& pit_;
  AudioStream& audio_;
  uint8_t port61_ = 0x00;
  uint32_t count_ = 0;  // channel 2's count while sounding, 0 silent
};

}  // namespace machine
