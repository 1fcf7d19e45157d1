/*
 * Tests planned writes against the byte ranges of the entries' data. An in-place edit is the same
 * test with no upper end.
 */
#include "core/in_place_edit.h"

#include <algorithm>
#include <limits>

namespace core {

bool InPlaceEditSparesData(int32_t dirOffset, std::span<const PackEntry> entries) {
  return WriteSparesData(dirOffset, std::numeric_limits<int64_t>::max(), entries);
}

bool WriteSparesData(int64_t from, int64_t to, std::span<const PackEntry> entries) {
  if (from < int64_t{kHeaderBytes}) return false;
  return std::none_of(entries.begin(), entries.end(), [&](const PackEntry& entry) {
    if (entry.size <= 0) return false;
    const int64_t start = entry.offset;
    const int64_t end = start + entry.size;
    // Ranges are half-open: data 12 to 100 and a write from 100 do not overlap.
    const bool overWritten = start < to && end > from;
    const bool overPlacement = start < int64_t{kHeaderBytes} && end > int64_t{kPlacementAt};
    return overWritten || overPlacement;
  });
}

}  // namespace core
