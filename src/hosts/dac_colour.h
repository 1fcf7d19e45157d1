// The VGA DAC's colours in 8-bit components, as every host that shows the
// screen draws them.
#pragma once
#include <array>
#include <cstdint>

namespace hosts {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// DAC entry `index` of a 768-byte DAC, its 6-bit components scaled to 0-255.
Rgb DacColour(const std::array<uint8_t, 768>& dac, uint8_t index);

}  // namespace hosts
