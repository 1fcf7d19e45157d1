// How a colour sent to the VGA's DAC looks on the screen: the DAC keeps the
// low six bits of each component byte, and a screen shows 0..63 as 0..255.
// Both the hosts that draw the screen and the picture export use this.
#pragma once
#include <cstdint>

namespace core {

// The 8-bit component shown for a byte sent to the DAC, rounded.
constexpr uint8_t ShownDacComponent(uint8_t sent) { return static_cast<uint8_t>(((sent & 63) * 255 + 31) / 63); }

}  // namespace core
