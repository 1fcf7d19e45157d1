/*
 * Turns port writes into timed level and speaker changes in the audio stream. WritePort handles
 * the reset line and passes command bytes to Command, which remembers in sampleNext_ that a sample
 * is due; ReadPort hands out what a reset queued in data_.
 */
#include "machine/sound_blaster_dsp.h"

#include "machine/pit.h"

namespace machine {
namespace {
constexpr uint8_t kReady = 0x7F;
constexpr uint8_t kDataWaits = 0xFF;
}  // namespace

void SoundBlasterDsp::Attach(PortBus& bus) {
  PortHandlers handlers{[this](uint16_t port, uint64_t) { return ReadPort(port); },
                        [this](uint16_t port, uint8_t value, uint64_t now) { WritePort(port, value, now); }};
  // Each port is attached on its own, which leaves the ports between them free for other devices.
  for (int offset : {0x6, 0xA, 0xC, 0xE})
    bus.Attach(static_cast<uint16_t>(base_ + offset), static_cast<uint16_t>(base_ + offset), handlers);
}

uint8_t SoundBlasterDsp::ReadPort(uint16_t port) {
  switch (port - base_) {
    case 0xA:
      if (!data_.empty()) {
        lastData_ = data_.front();
        data_.pop_front();
      }
      return lastData_;
    case 0xC:
      return kReady;
    case 0xE:
      return data_.empty() ? kReady : kDataWaits;
    default:
      return 0xFF;
  }
}

void SoundBlasterDsp::WritePort(uint16_t port, uint8_t value, uint64_t now) {
  switch (port - base_) {
    case 0x6: {
      const bool high = (value & 1) != 0;
      // Only the fall from 1 to 0 resets. A sample still awaited is dropped, while level_ keeps
      // its value.
      if (resetHigh_ && !high) {
        data_.assign(1, 0xAA);
        sampleNext_ = false;
        SetSpeaker(false, now);
      }
      resetHigh_ = high;
      break;
    }
    case 0xC:
      Command(value, now);
      break;
    default:
      break;
  }
}

void SoundBlasterDsp::Command(uint8_t byte, uint64_t now) {
  // This test comes before the command switch because a sample may look like a command: 10h D1h
  // sets level D1h and leaves the speaker as it was.
  if (sampleNext_) {
    sampleNext_ = false;
    level_ = byte;
    audio_.Write(Pit::ClocksAt(now), AudioSignal::DspLevel, byte);
    return;
  }
  switch (byte) {
    case 0x10:
      sampleNext_ = true;
      break;
    case 0xD1:
      SetSpeaker(true, now);
      break;
    case 0xD3:
      SetSpeaker(false, now);
      break;
    default:
      break;
  }
}

void SoundBlasterDsp::SetSpeaker(bool on, uint64_t now) {
  // A reset with the speaker already off thus adds nothing to the audio stream.
  if (on == speakerOn_) return;
  speakerOn_ = on;
  audio_.Write(Pit::ClocksAt(now), AudioSignal::DspSpeaker, on ? 1u : 0u);
}

}  // namespace machine
