// Synthesized sounds as .wav files: 44-byte RIFF header (format chunk of
// 16 bytes: PCM, mono, rate, rate bytes per second, block 1, 8 bits) and a
// data chunk of unsigned 8-bit samples.
#pragma once
#include <cstdint>
#include <vector>

#include "bytes.h"

namespace tools {

// A sound being put together, as samples in -1..1.
struct Sound {
  explicit Sound(uint32_t r) : rate(r) {}
  uint32_t rate;
  std::vector<double> samples;

  // A note with a soft attack and an exponential decay; a few overtones.
  void AddTone(double hertz, double seconds, double volume);
  // A sine sweeping from one pitch to another.
  void AddChirp(double fromHertz, double toHertz, double seconds, double volume);
  // White noise fading out.
  void AddNoiseBurst(double seconds, double volume);
  void AddSilence(double seconds);
};

Bytes WavBytes(const Sound& sound);

}  // namespace tools
