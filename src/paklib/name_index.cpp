/*
 * Sorts entry numbers instead of the entries, then answers look-ups by binary search over that
 * order; names are read from the entries each time.
 */
#include "paklib/name_index.h"

#include <algorithm>
#include <numeric>

#include "paklib/pack_contents.h"

namespace paklib {

NameIndex::NameIndex(const std::vector<core::PackEntry>& entries) : entries_(entries), byName_(entries.size()) {
  std::iota(byName_.begin(), byName_.end(), 0u);
  std::sort(byName_.begin(), byName_.end(), [&](uint32_t a, uint32_t b) {
    const int order = NameOf(a).compare(NameOf(b));
    // The tie on the number keeps duplicates in directory order: names b, a, a give 1, 2, 0, so
    // All("a") is 1, 2 and First takes 1.
    return order != 0 ? order < 0 : a < b;
  });
}

std::string_view NameIndex::NameOf(uint32_t entry) const { return EntryName(entries_[entry]); }

std::span<const uint32_t> NameIndex::All(std::string_view name) const {
  const auto from = std::partition_point(byName_.begin(), byName_.end(), [&](uint32_t e) { return NameOf(e) < name; });
  const auto to = std::partition_point(from, byName_.end(), [&](uint32_t e) { return NameOf(e) == name; });
  return {from, to};
}

std::optional<uint32_t> NameIndex::First(std::string_view name) const {
  const std::span<const uint32_t> all = All(name);
  if (all.empty()) return std::nullopt;
  return all.front();
}

}  // namespace paklib
