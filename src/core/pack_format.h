// The pack file. All integers little-endian.
//
// Header, 12 bytes at position 0:
//   0  4  magic       "PACK"
//   4  4  dir_offset  signed: position of the first directory record
//   8  4  dir_length  signed: directory length in bytes, 64 per record
// Directory record, 64 bytes:
//   0  56 name        zero-padded; "/" between levels; 56 characters: no zero
//   56 4  offset      signed: position of the entry's first data byte
//   60 4  size        signed: number of data bytes
#pragma once
#include <array>
#include <cstdint>

namespace core {

inline constexpr uint32_t kHeaderBytes = 12;
inline constexpr uint32_t kRecordBytes = 64;
inline constexpr uint32_t kNameBytes = 56;
inline constexpr std::array<uint8_t, 4> kPackMagic = {'P', 'A', 'C', 'K'};
// dir_offset and dir_length, which place the directory, follow the magic
// (bytes 4-11): an in-place change rewrites them and never the magic.
inline constexpr uint32_t kPlacementAt = 4;

// The largest value the signed 32-bit offset and size fields hold: no
// entry, directory or pack may end past it.
inline constexpr uint64_t kFieldLimit = 0x7FFFFFFF;

// The full-screen program's directory holds 980 entries and it opens packs
// of at most 950, so that a loaded pack has room for 30 more.
inline constexpr uint32_t kDirectoryCapacity = 980;
inline constexpr uint32_t kLoadLimit = 950;

struct PackHeader {
  std::array<uint8_t, 4> magic{};
  int32_t dirOffset = 0;
  int32_t dirLength = 0;
};

struct PackEntry {
  std::array<uint8_t, kNameBytes> name{};
  int32_t offset = 0;
  int32_t size = 0;
};

// Case-sensitive: "pack" is no pack.
inline bool HasPackMagic(const PackHeader& header) { return header.magic == kPackMagic; }
// dir_length taken as unsigned, divided by 64: a partial last record is
// no record.
inline uint32_t RecordCount(const PackHeader& header) { return static_cast<uint32_t>(header.dirLength) / kRecordBytes; }
// dir_offset taken as unsigned, as the program seeks to it.
inline uint32_t DirectoryOffset(const PackHeader& header) { return static_cast<uint32_t>(header.dirOffset); }

PackHeader DecodeHeader(const uint8_t* bytes);
void EncodeHeader(const PackHeader& header, uint8_t* bytes);
PackEntry DecodeEntry(const uint8_t* bytes);
void EncodeEntry(const PackEntry& entry, uint8_t* bytes);

}  // namespace core
