// What a pack's header and records must satisfy, checked the same way by
// every reader. Offsets and lengths are compared in 64-bit arithmetic.
#pragma once
#include <cstdint>

#include "core/pack_format.h"

namespace core {

// The byte behind the last whole record the header names.
inline uint64_t DirectoryEnd(const PackHeader& header) {
  return uint64_t{DirectoryOffset(header)} + uint64_t{kRecordBytes} * RecordCount(header);
}
// Whether the records lie inside a file of fileSize bytes.
inline bool DirectoryInsideFile(const PackHeader& header, uint64_t fileSize) {
  return DirectoryEnd(header) <= fileSize;
}
// Whether dir_length is a whole number of records (a negative one is not).
inline bool WholeRecords(const PackHeader& header) {
  return header.dirLength >= 0 && header.dirLength % static_cast<int32_t>(kRecordBytes) == 0;
}
// Whether an entry's data lies inside a file of fileSize bytes (a negative
// offset or size never does).
inline bool InsideFile(const PackEntry& entry, uint64_t fileSize) {
  if (entry.offset < 0 || entry.size < 0) return false;
  return static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size) <= fileSize;
}

}  // namespace core
