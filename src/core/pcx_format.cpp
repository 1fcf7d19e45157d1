/*
 * Expands run-length encoded PCX pixels into the caller's buffer.
 */
#include "core/pcx_format.h"

namespace core {
namespace {

constexpr uint8_t kRunFlag = 0xC0;

}  // namespace

size_t DecodePcxRuns(std::span<const uint8_t> data, std::span<uint8_t> pixels) {
  size_t w = 0;
  for (size_t r = 0; r < data.size() && w < pixels.size();) {
    const uint8_t b = data[r++];
    if (b >= kRunFlag) {
      const uint8_t value = r < data.size() ? data[r++] : 0;
      // Bytes C3 07 give three pixels of 7; a run longer than the room left is cut short.
      for (int n = b & 0x3F; n > 0 && w < pixels.size(); --n) pixels[w++] = value;
    } else {
      pixels[w++] = b;
    }
  }
  return w;
}

}  // namespace core
