// Measurements of a pack's layout from its header and records alone.
#pragma once
#include <cstdint>
#include <span>

#include "core/pack_format.h"

namespace core {

// 12 + 64 per record + every entry's size, in 32-bit arithmetic as the
// format's fields are: the length of a compact copy.
int32_t CompactSize(std::span<const PackEntry> entries);
// Whether dirOffset lies strictly behind the start of every entry's data
// (signed comparisons; offsets of 0 or below never count), the condition
// for changing a pack in place.
bool DirectoryBehindData(int32_t dirOffset, std::span<const PackEntry> entries);

}  // namespace core
