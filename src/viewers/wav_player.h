// Sound entries (.wav), played in the background: timer channel 0 ticks at
// the sample rate and its interrupt routine, SampleTick, sends one sample
// per tick to the DSP's direct DAC, passing the interrupt on to the saved
// handler once per 65536 timer clocks so that the system clock keeps time.
//
// The part of an 8-bit mono entry the player reads (offsets from the
// entry's start; viewers/wav_format.h says how the format is told):
//   0    4  "RIFF"   anything else plays nothing
//   24   2  low 16 bits of the sample rate, Hz
//   128  SampleCount samples, 8-bit unsigned mono; SampleCount is the size
//        minus 512, at most 64000
// 16-bit and stereo sounds are converted to 8-bit mono from their data
// chunk, every frame of it up to 64000, and play at their format's rate.
#pragma once
#include <cstdint>

#include "platform/ports.h"

extern platform::InterruptHandler SavedTimerVector;
extern int32_t TickAccumulator;  // timer clocks since the saved handler last ran
extern int32_t TimerDivisor;     // timer clocks per tick
extern int32_t SamplePosition;   // next sample in the GraphicsBuffer; 0 when idle
extern int32_t SampleCount;
// From StartSampleTimer until the tick that ends the playback.
extern bool SoundPlaying;

// Stops a running sound, then starts the entry's from its beginning and
// returns at once. Entries under 512 bytes, entries that do not begin with
// "RIFF", formats that cannot be converted and rates below 19 Hz (whose
// divisor does not fit the timer) or above 65535 Hz play nothing. Pack reads are under the I/O check; no buffer: error 203.
void PlayWav(uint16_t entry);

// Ends a running sound within 100 ms: its next tick is its last. When this
// returns, timer, vector 08h and speaker are as before the sound started.
void StopWav();

// Hooks vector 08h with `handler` and sets channel 0 to tick at `rate` Hz
// (19 to 65535).
void StartSampleTimer(platform::InterruptHandler handler, uint16_t rate);
// Channel 0 back to 18.2 ticks a second and vector 08h back to the saved one.
void StopSampleTimer();
// The interrupt routine of vector 08h while a sound plays.
void SampleTick();
