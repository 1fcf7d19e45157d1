#include "sound/sound_blaster.h"

#include "platform/ports.h"
#include "toolkit/console.h"

bool SbPresent = false;
uint16_t SbBasePort = kSbDefaultPort;

uint16_t DspResetPort = 0;
uint16_t DspReadDataPort = 0;
uint16_t DspWritePort = 0;
uint16_t DspWriteStatusPort = 0;
uint16_t DspReadStatusPort = 0;

namespace {

constexpr uint8_t kBusy = 0x80;  // bit 7 of both status ports
constexpr int kStatusReads = 513;
constexpr int kAnswerAttempts = 16;
constexpr uint8_t kDirectOutput = 0x10;
constexpr uint8_t kSpeakerOn = 0xD1;
constexpr uint8_t kSpeakerOff = 0xD3;
constexpr uint8_t kResetAnswer = 0xAA;

uint16_t Port(uint16_t base, uint16_t offset) { return static_cast<uint16_t>(base + offset); }

bool StatusBit(uint16_t port) { return (platform::PortIn(port) & kBusy) != 0; }

// Reads `port` up to 513 times; true at the first read whose bit 7 equals `set`.
bool PollStatus(uint16_t port, bool set) {
  for (int i = 0; i < kStatusReads; ++i)
    if (StatusBit(port) == set) return true;
  return false;
}

// Gives the DSP time to take the speaker-off command (any pause will do).
void Pause() {
  volatile uint16_t sink = 0;
  for (uint16_t i = 0; i < 4095; ++i) sink = i;
  (void)sink;
}

// One base: true when its DSP answers the reset with AAh.
bool ProbeBase(uint16_t base) {
  if (!PollStatus(Port(base, 0xC), false)) return false;
  const uint8_t a = platform::PortIn(Port(base, 0xC));
  platform::PortOut(Port(base, 0xC), kSpeakerOff);
  Pause();
  const uint8_t b = platform::PortIn(Port(base, 0x6));
  platform::PortOut(Port(base, 0x6), 1);
  for (int i = 0; i < 4; ++i) platform::PortIn(Port(base, 0x6));
  platform::PortOut(Port(base, 0x6), 0);
  for (int attempt = 0; attempt < kAnswerAttempts; ++attempt)
    if (PollStatus(Port(base, 0xE), true)) return platform::PortIn(Port(base, 0xA)) == kResetAnswer;
  // No data came at all: give the ports back what they held.
  platform::PortOut(Port(base, 0xC), a);
  platform::PortOut(Port(base, 0x6), b);
  return false;
}

}  // namespace

void DetectSoundBlaster() {
  for (uint16_t base = 0x210; base <= 0x260; base = static_cast<uint16_t>(base + 0x10)) {
    SbBasePort = base;
    if (ProbeBase(base)) {
      SbPresent = true;
      return;
    }
  }
}

bool InitDsp(uint16_t index) {
  const uint16_t base = static_cast<uint16_t>(0x200 + 16 * index);
  DspResetPort = Port(base, 0x6);
  DspReadDataPort = Port(base, 0xA);
  DspWritePort = Port(base, 0xC);
  DspWriteStatusPort = Port(base, 0xC);
  DspReadStatusPort = Port(base, 0xE);
  platform::PortOut(DspResetPort, 1);
  DelayMs(10);
  platform::PortOut(DspResetPort, 0);
  DelayMs(10);
  if (!StatusBit(DspReadStatusPort)) return false;
  return platform::PortIn(DspReadDataPort) == kResetAnswer;
}

void WriteDsp(uint8_t value) {
  while (StatusBit(DspWriteStatusPort)) {
  }
  platform::PortOut(DspWritePort, value);
}

void OutputSample(uint8_t sample) {
  WriteDsp(kDirectOutput);
  WriteDsp(sample);
}

void SpeakerOn() { WriteDsp(kSpeakerOn); }

void SpeakerOff() { WriteDsp(kSpeakerOff); }
