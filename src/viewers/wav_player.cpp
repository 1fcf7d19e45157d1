#include "viewers/wav_player.h"

#include <cstring>

#include "core/little_endian.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "sound/sound_blaster.h"
#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"

platform::InterruptHandler SavedTimerVector = nullptr;
int32_t TickAccumulator = 0;
int32_t TimerDivisor = 0;
int32_t SamplePosition = 0;
int32_t SampleCount = 0;
bool SoundPlaying = false;

namespace {

constexpr uint8_t kTimerVector = 0x08;
constexpr uint16_t kTimerCommandPort = 0x43;
constexpr uint16_t kTimerChannel0Port = 0x40;
constexpr uint8_t kChannel0RateGenerator = 0x34;  // channel 0, low then high byte, mode 2, binary
constexpr uint16_t kInterruptControllerPort = 0x20;
constexpr uint8_t kEndOfInterrupt = 0x20;
constexpr int32_t kTimerHz = 1193181;
constexpr int32_t kClocksPerSystemTick = 65536;
constexpr int32_t kMaxSamples = 64000;
constexpr int32_t kSkippedBytes = 512;
constexpr uint32_t kRateOffset = 24;
constexpr uint32_t kSamplesOffset = 128;
// Below this the divisor no longer fits the timer's 16-bit count.
constexpr uint16_t kLowestRate = 19;
constexpr uint32_t kStopWaitMs = 100;

void ReadAt(uint32_t position, void* buffer, uint32_t count) {
  platform::SeekFile(PackFile, position);
  platform::ReadFile(PackFile, buffer, count);
}

}  // namespace

void StopWav() {
  // A sound that has not sent its first sample yet is stopped the same way
  // (SamplePosition alone would still read 0 then).
  if (!SoundPlaying) return;
  SamplePosition = SampleCount;
  DelayMs(kStopWaitMs);
}

void PlayWav(uint16_t entry) {
  StopWav();
  SamplePosition = 0;
  const PackEntry& e = Directory.entries[entry];
  if (e.size < kSkippedBytes) return;
  const uint32_t start = static_cast<uint32_t>(e.offset);
  uint8_t magic[4];
  ReadAt(start, magic, sizeof magic);
  if (std::memcmp(magic, "RIFF", sizeof magic) != 0) return;
  uint8_t rateBytes[2];
  ReadAt(start + kRateOffset, rateBytes, sizeof rateBytes);
  const uint16_t rate = ReadLe16(rateBytes);
  if (rate < kLowestRate) return;
  AllocBuffer();
  FillBuffer(GraphicsBuffer, 0);
  SampleCount = e.size > kMaxSamples ? kMaxSamples : e.size - kSkippedBytes;
  ReadAt(start + kSamplesOffset, GraphicsBuffer, static_cast<uint32_t>(SampleCount));
  SpeakerOn();
  StartSampleTimer(SampleTick, rate);
}

void StartSampleTimer(platform::InterruptHandler handler, uint16_t rate) {
  TickAccumulator = 0;
  TimerDivisor = kTimerHz / rate;
  SavedTimerVector = platform::GetInterruptVector(kTimerVector);
  SoundPlaying = true;
  platform::SetInterruptVector(kTimerVector, handler);
  platform::PortOut(kTimerCommandPort, kChannel0RateGenerator);
  platform::PortOut(kTimerChannel0Port, static_cast<uint8_t>(TimerDivisor % 256));
  platform::PortOut(kTimerChannel0Port, static_cast<uint8_t>((TimerDivisor / 256) % 256));
}

void StopSampleTimer() {
  platform::PortOut(kTimerCommandPort, kChannel0RateGenerator);
  platform::PortOut(kTimerChannel0Port, 0);
  platform::PortOut(kTimerChannel0Port, 0);
  platform::SetInterruptVector(kTimerVector, SavedTimerVector);
}

void SampleTick() {
  if (SamplePosition < SampleCount) {
    OutputSample(GraphicsBuffer[SamplePosition]);
    ++SamplePosition;
  }
  if (SamplePosition >= SampleCount) {
    SpeakerOff();
    StopSampleTimer();
    FreeBuffer();
    SamplePosition = 0;
    SoundPlaying = false;
  }
  TickAccumulator += TimerDivisor;
  if (TickAccumulator >= kClocksPerSystemTick) {
    TickAccumulator -= kClocksPerSystemTick;
    SavedTimerVector();
  } else {
    platform::PortOut(kInterruptControllerPort, kEndOfInterrupt);
  }
}
