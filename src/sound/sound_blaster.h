// The Sound Blaster driver: probing the card's base port at start-up, and
// the three DSP commands of direct (non-DMA) output.
#pragma once
#include <cstdint>

// The card found at start-up: the base that answered, or 260h (the last
// base tried) when none did.
inline constexpr uint16_t kSbDefaultPort = 0x260;
extern bool SbPresent;
extern uint16_t SbBasePort;

// The DSP's ports, set by InitDsp.
extern uint16_t DspResetPort;        // base + 6: write 1, then 0, to reset
extern uint16_t DspReadDataPort;     // base + Ah: AAh after a reset
extern uint16_t DspWritePort;        // base + Ch: commands and data, written
extern uint16_t DspWriteStatusPort;  // base + Ch: bit 7 set while busy
extern uint16_t DspReadStatusPort;   // base + Eh: bit 7 set while data waits

// Probes the bases 210h-260h in turn and stops at the first whose DSP
// answers a reset with AAh. Sets SbPresent and SbBasePort.
void DetectSoundBlaster();

// Sets the DSP's ports from base 200h + 16 * index and resets it. Returns
// whether it answered with AAh (one look, no retry).
bool InitDsp(uint16_t index);

// One byte to the DSP, once it can take one (no limit on the wait).
void WriteDsp(uint8_t value);
// Direct output of one unsigned 8-bit sample.
void OutputSample(uint8_t sample);
void SpeakerOn();
void SpeakerOff();
