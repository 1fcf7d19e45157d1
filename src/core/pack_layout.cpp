/*
 * Feeds a span's records through one LayoutTally, so both ways of measuring share the same
 * arithmetic.
 */
#include "core/pack_layout.h"

namespace core {

namespace {

LayoutTally Tally(std::span<const PackEntry> entries) {
  LayoutTally tally;
  for (const PackEntry& entry : entries) tally.Add(entry);
  return tally;
}

}  // namespace

// Entries of 100 and 50 bytes give 12 + 128 + 150 = 290.
int32_t CompactSize(std::span<const PackEntry> entries) { return Tally(entries).CompactSize(); }

bool DirectoryBehindData(int32_t dirOffset, std::span<const PackEntry> entries) {
  return Tally(entries).DirectoryBehindData(dirOffset);
}

}  // namespace core
