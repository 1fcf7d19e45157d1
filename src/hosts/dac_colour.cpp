/*
 * Reads a DAC entry as three consecutive bytes: index 255 takes bytes 765 to 767.
 */
#include "hosts/dac_colour.h"

#include "core/dac_colour.h"

namespace hosts {

Rgb DacColour(const std::array<uint8_t, 768>& dac, uint8_t index) {
  return {core::ShownDacComponent(dac[3 * index]), core::ShownDacComponent(dac[3 * index + 1]),
          core::ShownDacComponent(dac[3 * index + 2])};
}

}  // namespace hosts
