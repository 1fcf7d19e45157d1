/*
 * Builds mono sounds by appending stretches of samples to one vector, so the parts are heard in
 * the order of the calls, then packs the result as an 8-bit .wav. The Add methods work in floating
 * point at the sound's own rate; rounding to bytes happens once, in WavBytes.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

size_t SampleCount(const Sound& sound, double seconds) { return static_cast<size_t>(seconds * sound.rate); }

}  // namespace

void Sound::AddTone(double hertz, double seconds, double volume) {
  size_t count = SampleCount(*this, seconds);
  for (size_t i = 0; i < count; ++i) {
    double t = static_cast<double>(i) / rate;
    // The attack lasts 10 ms, so the note does not start with a jump; the decay reaches exp(-3),
    // about 0.05, at the end.
    double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / seconds);
    double wave = std::sin(kTwoPi * hertz * t) + 0.3 * std::sin(kTwoPi * 2 * hertz * t) +
                  0.1 * std::sin(kTwoPi * 3 * hertz * t);
    // 1.4 is the sum of the partials' weights, 1 + 0.3 + 0.1, so no sample exceeds volume.
    samples.push_back(volume * envelope * wave / 1.4);
  }
}

void Sound::AddChirp(double fromHertz, double toHertz, double seconds, double volume) {
  size_t count = SampleCount(*this, seconds);
  double phase = 0;
  for (size_t i = 0; i < count; ++i) {
    double progress = static_cast<double>(i) / static_cast<double>(count);
    // Summing the phase keeps the wave continuous while the pitch changes.
    phase += kTwoPi * (fromHertz + (toHertz - fromHertz) * progress) / rate;
    double envelope = std::min(1.0, progress * 40) * (1 - progress);
    samples.push_back(volume * envelope * std::sin(phase));
  }
}

void Sound::AddNoiseBurst(double seconds, double volume) {
  size_t count = SampleCount(*this, seconds);
  // Bursts that start at different positions get different noise, yet the same calls give the same
  // bytes again.
  uint32_t state = 0x2545F491u + static_cast<uint32_t>(samples.size());
  for (size_t i = 0; i < count; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    double noise = static_cast<double>(state) / 0xFFFFFFFFu * 2 - 1;
    samples.push_back(volume * std::exp(-5.0 * static_cast<double>(i) / static_cast<double>(count)) * noise);
  }
}

void Sound::AddSilence(double seconds) { samples.resize(samples.size() + SampleCount(*this, seconds), 0.0); }

Bytes WavBytes(const Sound& sound) {
  const auto dataSize = static_cast<uint32_t>(sound.samples.size());
  Bytes wav;
  PutText(wav, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
  PutLe32(wav, 36 + dataSize);
  PutText(wav, "WAVEfmt ");
  PutLe32(wav, 16);
  PutLe16(wav, 1);  // PCM
  PutLe16(wav, 1);  // mono
  PutLe32(wav, sound.rate);
  PutLe32(wav, sound.rate);
  PutLe16(wav, 1);
  PutLe16(wav, 8);
  PutText(wav, "data");
  PutLe32(wav, dataSize);
  // -1 becomes 1, 0 becomes 128 (silence) and 1 becomes 255; without the clamp louder samples
  // would wrap around.
  for (double s : sound.samples)
    wav.push_back(static_cast<uint8_t>(std::lround(128 + 127 * std::clamp(s, -1.0, 1.0))));
  return wav;
}

}  // namespace tools
