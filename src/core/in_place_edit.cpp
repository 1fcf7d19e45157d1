#include "core/in_place_edit.h"

#include <algorithm>

namespace core {
namespace {

// The header fields an edit rewrites.
constexpr int64_t kPlacementStart = 4;

}  // namespace

bool InPlaceEditSparesData(int32_t dirOffset, std::span<const PackEntry> entries) {
  if (dirOffset < static_cast<int32_t>(kHeaderBytes)) return false;
  return std::none_of(entries.begin(), entries.end(), [&](const PackEntry& entry) {
    if (entry.size <= 0) return false;
    const int64_t start = entry.offset;
    const int64_t end = start + entry.size;
    return end > dirOffset || (start < int64_t{kHeaderBytes} && end > kPlacementStart);
  });
}

}  // namespace core
