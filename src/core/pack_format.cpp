/*
 * Converts the header and directory records between file bytes and structs, field by field, so
 * struct padding and host byte order play no part. Callers provide 12 bytes for a header and 64
 * for a record; no length is checked.
 */
#include "core/pack_format.h"

#include <algorithm>

#include "core/little_endian.h"

namespace core {

// The magic is copied unjudged; HasPackMagic tests it.
PackHeader DecodeHeader(const uint8_t* bytes) {
  PackHeader header;
  std::copy(bytes, bytes + 4, header.magic.begin());
  header.dirOffset = ReadLe32(bytes + 4);
  header.dirLength = ReadLe32(bytes + 8);
  return header;
}

void EncodeHeader(const PackHeader& header, uint8_t* bytes) {
  std::copy(header.magic.begin(), header.magic.end(), bytes);
  WriteLe32(bytes + 4, header.dirOffset);
  WriteLe32(bytes + 8, header.dirLength);
}

PackEntry DecodeEntry(const uint8_t* bytes) {
  PackEntry entry;
  std::copy(bytes, bytes + kNameBytes, entry.name.begin());
  entry.offset = ReadLe32(bytes + 56);
  entry.size = ReadLe32(bytes + 60);
  return entry;
}

void EncodeEntry(const PackEntry& entry, uint8_t* bytes) {
  std::copy(entry.name.begin(), entry.name.end(), bytes);
  WriteLe32(bytes + 56, entry.offset);
  WriteLe32(bytes + 60, entry.size);
}

}  // namespace core
