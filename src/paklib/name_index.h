// A pack's entries by name: the entry numbers sorted by name (and by number
// among equal names), 4 bytes an entry. A look-up is a binary search, so
// naming many entries never costs a pass over the directory per name.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/pack_format.h"

namespace paklib {

class NameIndex {
 public:
  // `entries` must outlive the index and stay as they are.
  explicit NameIndex(const std::vector<core::PackEntry>& entries);

  // The entries (0-based) of exactly this name, in directory order.
  std::span<const uint32_t> All(std::string_view name) const;
  // The first of them: the one every reader takes.
  std::optional<uint32_t> First(std::string_view name) const;

 private:
  std::string_view NameOf(uint32_t entry) const;

  const std::vector<core::PackEntry>& entries_;
  std::vector<uint32_t> byName_;
};

}  // namespace paklib
