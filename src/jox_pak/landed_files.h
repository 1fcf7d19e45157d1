#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace jox_pak {

// The files one extraction wrote, as a hash of each path and the entry that
// wrote it: 8 bytes a slot instead of the path itself, grown with what is
// written (not with what is chosen, which a hostile directory makes huge).
// A hash is only a hint: the caller confirms a match by comparing the paths
// themselves, so two paths of one hash are two files.
class LandedFiles {
 public:
  // The entry added with `hash` for which `samePath` holds.
  std::optional<uint32_t> Find(uint64_t hash, const std::function<bool(uint32_t)>& samePath) const;
  void Add(uint64_t hash, uint32_t entry);

 private:
  struct Slot {
    uint32_t hash = 0;  // folded to 32 bits: its home slot is made again from it when the table grows
    uint32_t entry = kEmpty;
  };
  static constexpr uint32_t kEmpty = UINT32_MAX;
  static uint32_t Folded(uint64_t hash) { return static_cast<uint32_t>(hash ^ (hash >> 32)); }
  void Place(Slot slot);

  std::vector<Slot> slots_ = std::vector<Slot>(16);  // open addressing, linear probing, at most half full
  size_t used_ = 0;
};

}  // namespace jox_pak
