// Measurements of a pack's layout from its header and records alone.
#pragma once
#include <cstdint>
#include <span>

#include "core/pack_format.h"

namespace core {

// The measurements below, taken one record at a time, for a reader that
// walks the directory instead of holding it.
class LayoutTally {
 public:
  void Add(const PackEntry& entry) {
    total_ += kRecordBytes + static_cast<uint32_t>(entry.size);
    if (entry.offset > highest_) highest_ = entry.offset;
  }
  int32_t CompactSize() const { return static_cast<int32_t>(kHeaderBytes + total_); }
  bool DirectoryBehindData(int32_t dirOffset) const { return dirOffset > highest_; }

 private:
  uint32_t total_ = 0;  // wraps as the format's 32-bit fields do
  int32_t highest_ = 0;
};

// 12 + 64 per record + every entry's size, in 32-bit arithmetic as the
// format's fields are: the length of a compact copy.
int32_t CompactSize(std::span<const PackEntry> entries);
// Whether dirOffset lies strictly behind the start of every entry's data
// (signed comparisons; offsets of 0 or below never count), the condition
// for changing a pack in place.
bool DirectoryBehindData(int32_t dirOffset, std::span<const PackEntry> entries);

}  // namespace core
