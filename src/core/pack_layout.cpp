#include "core/pack_layout.h"

namespace core {

int32_t CompactSize(std::span<const PackEntry> entries) {
  uint32_t total = kHeaderBytes + kRecordBytes * static_cast<uint32_t>(entries.size());
  for (const PackEntry& entry : entries) total += static_cast<uint32_t>(entry.size);
  return static_cast<int32_t>(total);
}

bool DirectoryBehindData(int32_t dirOffset, std::span<const PackEntry> entries) {
  int32_t highest = 0;
  for (const PackEntry& entry : entries)
    if (entry.offset > highest) highest = entry.offset;
  return dirOffset > highest;
}

}  // namespace core
