/*
 * Plays one sound at a time behind the running program. PlayWav checks the entry, fills the
 * GraphicsBuffer with 8-bit samples and hooks the timer; from then on SampleTick sends the samples
 * and on its last tick gives back speaker, timer and buffer. The two sides meet in SamplePosition,
 * SampleCount and SoundPlaying. StopWav therefore frees nothing itself: it moves the position to
 * the end and waits for that last tick.
 */
#include "viewers/wav_player.h"

#include <algorithm>
#include <cstring>

#include "core/little_endian.h"
#include "pack/pack_directory.h"
#include "platform/files.h"
#include "sound/sound_blaster.h"
#include "toolkit/console.h"
#include "toolkit/graphics_buffer.h"
#include "viewers/wav_format.h"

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
constexpr uint32_t kHighestRate = 65535;
// Converted sounds are read in pieces of whole frames (1, 2 or 4 bytes).
constexpr uint32_t kConvertPiece = 4096;
constexpr uint32_t kStopWaitMs = 100;

// The bytes from offset 128, as the file stores them.
void LoadStoredSamples(uint32_t start, int32_t size) {
  // A 1000-byte entry gives 488 samples, offsets 128 to 615; one of 512 bytes gives none, and its
  // first tick ends the playback.
  SampleCount = size > kMaxSamples ? kMaxSamples : size - kSkippedBytes;
  ReadAt(start + kSamplesOffset, GraphicsBuffer, static_cast<uint32_t>(SampleCount));
}

// The data chunk's frames, one 8-bit mono sample each.
void LoadConvertedSamples(uint32_t start, const WavFormat& format) {
  const uint32_t frameBytes = FrameBytes(format);
  // The division drops an incomplete frame at the end of the data.
  const uint32_t frames = format.dataLength / frameBytes;
  SampleCount = static_cast<int32_t>(frames < kMaxSamples ? frames : kMaxSamples);
  uint8_t piece[kConvertPiece];
  const uint32_t framesPerPiece = kConvertPiece / frameBytes;
  for (uint32_t done = 0; done < static_cast<uint32_t>(SampleCount);) {
    const uint32_t n = std::min(framesPerPiece, static_cast<uint32_t>(SampleCount) - done);
    ReadAt(start + format.dataOffset + done * frameBytes, piece, n * frameBytes);
    ConvertFrames(format, piece, n, GraphicsBuffer + done);
    done += n;
  }
}

}  // namespace

void StopWav() {
  // A sound that has not sent its first sample yet is stopped the same way
  // (SamplePosition alone would still read 0 then).
  if (!SoundPlaying) return;
  SamplePosition = SampleCount;
  // At 19 Hz, the lowest rate PlayWav accepts, ticks are about 53 ms apart, so the wait spans at
  // least one.
  DelayMs(kStopWaitMs);
}

void PlayWav(uint16_t entry) {
  // The earlier sound has to end first, as its last tick frees the GraphicsBuffer that is
  // allocated anew below.
  StopWav();
  SamplePosition = 0;
  const PackEntry& e = Directory.entries[entry];
  // Negative sizes are turned away here too, so the casts to unsigned below keep the value.
  if (e.size < kSkippedBytes) return;
  const uint32_t start = static_cast<uint32_t>(e.offset);
  uint8_t magic[4];
  ReadAt(start, magic, sizeof magic);
  if (std::memcmp(magic, "RIFF", sizeof magic) != 0) return;
  const WavFormat format = ReadWavFormat(start, static_cast<uint32_t>(e.size));
  uint32_t rate = format.rate;
  if (format.layout == StoredSamples) {
    uint8_t rateBytes[2];
    ReadAt(start + kRateOffset, rateBytes, sizeof rateBytes);
    rate = core::ReadLe16(rateBytes);
  }
  if (format.layout == UnplayableSound || rate < kLowestRate || rate > kHighestRate) return;
  AllocBuffer();
  FillBuffer(GraphicsBuffer, 0);
  if (format.layout == StoredSamples)
    LoadStoredSamples(start, e.size);
  else
    LoadConvertedSamples(start, format);
  SpeakerOn();
  StartSampleTimer(SampleTick, static_cast<uint16_t>(rate));
}

void StartSampleTimer(platform::InterruptHandler handler, uint16_t rate) {
  TickAccumulator = 0;
  TimerDivisor = kTimerHz / rate;
  SavedTimerVector = platform::GetInterruptVector(kTimerVector);
  // Set before the vector changes: with no samples the first tick already ends the playback and
  // clears the flag, and a later store would leave it true with nothing playing.
  SoundPlaying = true;
  platform::SetInterruptVector(kTimerVector, handler);
  platform::PortOut(kTimerCommandPort, kChannel0RateGenerator);
  platform::PortOut(kTimerChannel0Port, static_cast<uint8_t>(TimerDivisor % 256));
  platform::PortOut(kTimerChannel0Port, static_cast<uint8_t>((TimerDivisor / 256) % 256));
}

void StopSampleTimer() {
  platform::PortOut(kTimerCommandPort, kChannel0RateGenerator);
  // The timer takes a count of 0 as 65536, its slowest rate.
  platform::PortOut(kTimerChannel0Port, 0);
  platform::PortOut(kTimerChannel0Port, 0);
  platform::SetInterruptVector(kTimerVector, SavedTimerVector);
}

void SampleTick() {
  if (SamplePosition < SampleCount) {
    OutputSample(GraphicsBuffer[SamplePosition]);
    ++SamplePosition;
  }
  // Tested after the increment, so the tick that sends the last sample also ends the playback.
  if (SamplePosition >= SampleCount) {
    SpeakerOff();
    StopSampleTimer();
    FreeBuffer();
    SamplePosition = 0;
    SoundPlaying = false;
  }
  TickAccumulator += TimerDivisor;
  if (TickAccumulator >= kClocksPerSystemTick) {
    // Keeping the remainder stops the clock from drifting: at 108 clocks a tick (11025 Hz), the
    // 607th tick reaches 65556 and 20 carry over.
    TickAccumulator -= kClocksPerSystemTick;
    SavedTimerVector();
  } else {
    // Only ticks that are not passed on are acknowledged here; for the others that is left to the
    // saved handler.
    platform::PortOut(kInterruptControllerPort, kEndOfInterrupt);
  }
}
