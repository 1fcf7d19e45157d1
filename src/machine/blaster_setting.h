// Where the machine's Sound Blaster sits: the DOS convention of a BLASTER
// environment variable of space-separated fields ("A220 I5 D1 T3"), whose
// A field is the hexadecimal port base.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace machine {

// `blaster` is the variable's value, or null when it is not set. Unset: a
// card at 220h when the host plays audio, none when it cannot. Set but empty
// or without an A field: no card. Returns the base, or nullopt for no card;
// throws std::invalid_argument for an A field that is no base from 200h to
// 2F0h in steps of 10h.
std::optional<uint16_t> SoundBlasterBase(const char* blaster, bool hostPlaysAudio);

}  // namespace machine
