// Entry names as the mount shows them: a pack name's levels become folders
// and a file, each level's CP437 bytes the UTF-8 text the host shows; a
// path made in the mount becomes a pack name again.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pack_mount {

// The longest name a new entry may have: the format's 56 bytes less the
// terminating zero that readers expect.
inline constexpr size_t kNewNameLimit = 55;

using NameField = std::array<uint8_t, 56>;

// The host levels of a pack name (its name proper), or why it cannot be a
// path: nullopt and `why` set when a level is empty or ".", or extraction
// refuses the name.
std::optional<std::vector<std::string>> HostLevels(std::string_view nameProper, std::string& why);

// The name field for a path made in the mount, from its host levels.
// Returns 0, ENAMETOOLONG past kNewNameLimit bytes, EILSEQ for a character
// CP437 lacks (or text that is no UTF-8), EINVAL for a name no reader could
// write out (a level holding '\', or what extraction refuses).
int PackNameOf(const std::vector<std::string>& levels, NameField& field);

}  // namespace pack_mount
