// What the player makes of a sound entry that starts with "RIFF". Offsets
// from the entry's start, little-endian:
//   0   4  "RIFF"        8  4  "WAVE"
//   12     chunks: 4-byte id, 32-bit length, the data, a pad byte after an
//          odd length
//   "fmt " chunk:  0 2 format tag (1 = PCM)   2 2 channels
//                  4 4 sample rate, Hz        14 2 bits per sample
//   "data" chunk:  frames of channels x (bits / 8) bytes; 16-bit samples
//                  are signed, 8-bit ones unsigned
// 8-bit mono, and a RIFF entry whose format chunk cannot be found, are
// played as stored: the bytes from offset 128, the size minus 512 of them.
// Other PCM (16-bit, stereo) is converted to 8-bit unsigned mono.
#pragma once
#include <cstdint>

enum WavLayout : uint8_t {
  StoredSamples,     // 8-bit mono or no format chunk: played byte for byte
  ConvertedSamples,  // 8/16-bit, mono/stereo PCM other than 8-bit mono
  UnplayableSound    // compressed, 24-bit, more than two channels, a format
                     // chunk cut short, no data
};

struct WavFormat {
  WavLayout layout = StoredSamples;
  uint16_t channels = 1;
  uint16_t bits = 8;
  uint32_t rate = 0;
  uint32_t dataOffset = 0;  // from the entry's start
  uint32_t dataLength = 0;  // bytes of the data chunk that lie within the entry
};

// `count` bytes at `position` of the open pack, under the I/O check.
void ReadAt(uint32_t position, void* buffer, uint32_t count);

// Reads the chunks of the entry at `start`, `size` bytes long, through the
// open pack (every read under the I/O check). Looks at no more than 32
// chunks.
WavFormat ReadWavFormat(uint32_t start, uint32_t size);

// Bytes of one frame of `format`.
uint32_t FrameBytes(const WavFormat& format);

// `frames` frames of `format` at `in` as 8-bit unsigned mono at `out`: a
// 16-bit sample gives its high byte plus 80h, channels are averaged
// (rounded down) before.
void ConvertFrames(const WavFormat& format, const uint8_t* in, uint32_t frames, uint8_t* out);
