// RIFF WAVE files for tests, and what the player should make of their
// samples.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>

#include "support/le_bytes.h"

// A chunk of a RIFF file: id, length, body, the pad byte after an odd length.
inline std::string Chunk(const std::string& id, const std::string& body) {
  return id + Le(static_cast<uint32_t>(body.size()), 4) + body + (body.size() % 2 ? std::string(1, '\0') : "");
}
inline std::string FormatChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  const uint32_t block = channels * bits / 8u;
  return Chunk("fmt ", Le(tag, 2) + Le(channels, 2) + Le(rate, 4) + Le(rate * block, 4) + Le(block, 2) + Le(bits, 2));
}
inline std::string Riff(const std::string& chunks) { return "RIFF" + Le(static_cast<uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks; }

// Frames whose samples sweep the whole range of their size, both signs.
inline std::string PcmFrames(uint16_t channels, uint16_t bits, size_t frames) {
  std::string data;
  for (size_t f = 0; f < frames; ++f)
    for (uint16_t c = 0; c < channels; ++c) {
      const uint32_t v = static_cast<uint32_t>(f * 2731 + c * 40503 + f / 7);
      data += bits == 16 ? Le(v & 0xFFFF, 2) : Le(v & 0xFF, 1);
    }
  return data;
}

// What a listener should hear of those frames: the average of the channels
// (rounded down), of a 16-bit sample its high byte, as unsigned 8-bit.
inline std::string AsEightBitMono(const std::string& data, uint16_t channels, uint16_t bits) {
  std::string out;
  const size_t frameBytes = channels * bits / 8u;
  for (size_t at = 0; at + frameBytes <= data.size(); at += frameBytes) {
    double sum = 0;
    for (uint16_t c = 0; c < channels; ++c) {
      const size_t p = at + c * bits / 8u;
      sum += bits == 16 ? static_cast<int16_t>(static_cast<uint8_t>(data[p]) | static_cast<uint8_t>(data[p + 1]) << 8)
                        : static_cast<uint8_t>(data[p]);
    }
    const int average = static_cast<int>(std::floor(sum / channels));
    out += static_cast<char>(bits == 16 ? (static_cast<uint16_t>(average) >> 8) ^ 0x80 : average);
  }
  return out;
}

// The body of the first "data" chunk of a RIFF file; empty when there is none.
inline std::string DataChunkOf(const std::string& file) {
  for (size_t at = 12; at + 8 <= file.size();) {
    uint32_t length = 0;
    for (int i = 3; i >= 0; --i) length = length << 8 | static_cast<uint8_t>(file[at + 4 + static_cast<size_t>(i)]);
    if (file.compare(at, 4, "data") == 0) return file.substr(at + 8, length);
    at += 8 + length + (length & 1);
  }
  return {};
}
