/*
 * Finds out how a RIFF entry of the open pack can be played, and turns PCM frames into 8-bit mono.
 * ReadWavFormat walks the chunks and reports a layout; only for ConvertedSamples does it go on to
 * the data chunk, whose place and length the caller then uses with FrameBytes and ConvertFrames.
 * Every read goes through ReadAt, which moves the position of the shared PackFile.
 */
#include "viewers/wav_format.h"

#include <cstring>

#include "core/little_endian.h"
#include "pack/pack_directory.h"
#include "platform/files.h"

namespace {

constexpr uint32_t kFormOffset = 8;
constexpr uint32_t kFirstChunk = 12;
constexpr uint32_t kChunkHeader = 8;
constexpr uint32_t kFormatFields = 16;
constexpr uint16_t kPcmTag = 1;
// Real files hold a handful (format, fact, list, cue, data); a longer walk
// means the entry is something else.
constexpr int kMostChunks = 32;

bool Named(const uint8_t* id, const char* name) { return std::memcmp(id, name, 4) == 0; }

WavLayout LayoutOf(uint16_t tag, uint16_t channels, uint16_t bits) {
  if (tag != kPcmTag || channels < 1 || channels > 2 || (bits != 8 && bits != 16)) return UnplayableSound;
  return channels == 1 && bits == 8 ? StoredSamples : ConvertedSamples;
}

}  // namespace

void ReadAt(uint32_t position, void* buffer, uint32_t count) {
  platform::SeekFile(PackFile, position);
  platform::ReadFile(PackFile, buffer, count);
}

WavFormat ReadWavFormat(uint32_t start, uint32_t size) {
  // The defaults stand for an entry that is too short, lacks WAVE or has no format chunk:
  // StoredSamples, with rate 0.
  WavFormat format;
  if (size < kFirstChunk) return format;
  uint8_t form[4];
  ReadAt(start + kFormOffset, form, sizeof form);
  if (!Named(form, "WAVE")) return format;
  bool haveFormat = false;
  // 64 bits keep a huge length from wrapping: a first chunk of FFFFFFFFh bytes puts the next at 20
  // + 4294967295 + 1 = 4294967316, which ends the walk, where 32 bits would give 20.
  uint64_t at = kFirstChunk;
  for (int n = 0; n < kMostChunks && at + kChunkHeader <= size; ++n) {
    uint8_t header[kChunkHeader];
    ReadAt(start + static_cast<uint32_t>(at), header, sizeof header);
    const uint32_t length = core::ReadLeU32(header + 4);
    const uint64_t body = at + kChunkHeader;
    if (!haveFormat && Named(header, "fmt ")) {
      if (length < kFormatFields || body + kFormatFields > size) {
        format.layout = UnplayableSound;
        return format;
      }
      uint8_t fields[kFormatFields];
      ReadAt(start + static_cast<uint32_t>(body), fields, sizeof fields);
      format.channels = core::ReadLe16(fields + 2);
      format.rate = core::ReadLeU32(fields + 4);
      format.bits = core::ReadLe16(fields + 14);
      format.layout = LayoutOf(core::ReadLe16(fields), format.channels, format.bits);
      if (format.layout != ConvertedSamples) return format;
      haveFormat = true;
    } else if (haveFormat && Named(header, "data")) {
      format.dataOffset = static_cast<uint32_t>(body);
      // The loop condition keeps body within size, so the subtraction cannot go below zero. With
      // size 1000 and body 44, a stated length of 5000 becomes 956.
      format.dataLength = static_cast<uint32_t>(length < size - body ? length : size - body);
      return format;
    }
    at = body + length + (length & 1);
  }
  // A format that needs converting, and no samples to convert.
  if (haveFormat) format.layout = UnplayableSound;
  return format;
}

uint32_t FrameBytes(const WavFormat& format) { return format.channels * (format.bits / 8u); }

void ConvertFrames(const WavFormat& format, const uint8_t* in, uint32_t frames, uint8_t* out) {
  const uint32_t sampleBytes = format.bits / 8u;
  for (uint32_t f = 0; f < frames; ++f) {
    int32_t sum = 0;
    for (uint16_t c = 0; c < format.channels; ++c, in += sampleBytes)
      sum += sampleBytes == 2 ? static_cast<int16_t>(core::ReadLe16(in)) : in[0];
    // One or two channels: a shift is the average rounded down.
    const int32_t average = sum >> (format.channels - 1);
    // The shift leaves -128 to 127, and 80h moves that to 0 to 255: 1000 and 3000 average 2000,
    // which gives 7 + 128 = 135. 8-bit samples are unsigned already.
    out[f] = sampleBytes == 2 ? static_cast<uint8_t>((average >> 8) + 0x80) : static_cast<uint8_t>(average);
  }
}
