/*
 * An open-addressed hash table from path hashes to entries. Find probes from the home slot to the
 * first empty one, and Add keeps half the slots empty, so every probe ends. The size stays a power
 * of two, which the masks rely on.
 */
#include "jox_pak/landed_files.h"

#include <utility>

namespace jox_pak {

std::optional<uint32_t> LandedFiles::Find(uint64_t hash, const std::function<bool(uint32_t)>& samePath) const {
  const uint32_t folded = Folded(hash);
  const size_t mask = slots_.size() - 1;
  for (size_t at = folded & mask; slots_[at].entry != kEmpty; at = (at + 1) & mask)
    if (slots_[at].hash == folded && samePath(slots_[at].entry)) return slots_[at].entry;
  return std::nullopt;
}

void LandedFiles::Add(uint64_t hash, uint32_t entry) {
  // With 16 slots the eighth entry still fits (2 * 8 = 16); the ninth doubles the table first. The
  // mask changes with the size, so old slots are placed anew.
  if (2 * (used_ + 1) > slots_.size()) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(2 * slots_.size()));
    for (const Slot& slot : old)
      if (slot.entry != kEmpty) Place(slot);
  }
  Place({Folded(hash), entry});
  ++used_;
}

void LandedFiles::Place(Slot slot) {
  const size_t mask = slots_.size() - 1;
  size_t at = slot.hash & mask;
  while (slots_[at].entry != kEmpty) at = (at + 1) & mask;
  slots_[at] = slot;
}

}  // namespace jox_pak
