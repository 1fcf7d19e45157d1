/*
 * Widens 6-bit colour components to 8 bits.
 */
#include "hosts/dac_colour.h"

namespace hosts {

Rgb DacColour(const std::array<uint8_t, 768>& dac, uint8_t index) {
  // Adding 31 rounds to nearest: 32 gives (8160 + 31) / 63 = 130, and 63 gives 255.
  auto scale = [](uint8_t v) { return static_cast<uint8_t>(((v & 63) * 255 + 31) / 63); };
  return {scale(dac[3 * index]), scale(dac[3 * index + 1]), scale(dac[3 * index + 2])};
}

}  // namespace hosts
