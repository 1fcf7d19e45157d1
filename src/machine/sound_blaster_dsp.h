// Sound Blaster DSP, as far as direct (non-DMA) output needs it.
//
// Ports, from the base (210h-260h; BLASTER's A field):
//   base+6  write: reset; 1 then 0 resets the DSP    read: FFh
//   base+Ah read: data from the DSP (AAh after a reset; the last byte again when none waits)
//   base+Ch write: a command or its data byte        read: write status, bit 7 set while busy
//   base+Eh read: read status, bit 7 set while a byte waits at base+Ah
// Other ports of the card are not there (read FFh).
// Commands: 10h s  direct 8-bit output of the unsigned sample s
//           D1h    speaker on       D3h  speaker off
// Any other command byte is ignored. The DSP takes every byte at once, so
// the write status never shows busy. The speaker is off after a reset.
// Level and speaker changes go into the audio stream in timer clocks.
#pragma once
#include <cstdint>
#include <deque>

#include "machine/audio_stream.h"
#include "machine/port_bus.h"

namespace machine {

class SoundBlasterDsp {
 public:
  SoundBlasterDsp(uint16_t base, AudioStream& audio) : base_(base), audio_(audio) {}
  void Attach(PortBus& bus);

  uint16_t Base() const { return base_; }
  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value, uint64_t now);

  bool SpeakerOn() const { return speakerOn_; }
  uint8_t Level() const { return level_; }

 private:
  void Command(uint8_t byte, uint64_t now);
  void SetSpeaker(bool on, uint64_t now);

  uint16_t base_;
  AudioStream& audio_;
  bool resetHigh_ = false;
  std::deque<uint8_t> data_;
  uint8_t lastData_ = 0xFF;
  bool sampleNext_ = false;  // the next byte written is 10h's sample
  bool speakerOn_ = false;
  uint8_t level_ = 0x80;
};

}  // namespace machine
