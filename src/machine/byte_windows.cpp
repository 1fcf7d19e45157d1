#include "machine/byte_windows.h"

namespace machine {

void ByteWindows::Limit(uint32_t requests) {
  uint32_t serving = 0;
  for (uint16_t h = 0; h < kHandles; ++h)
    if (readEnd_[h] != readNext_[h] || writeEnd_[h] != writeNext_[h]) ++serving;
  const uint32_t share = serving == 0 ? 0 : requests / serving;
  // A request takes at least a byte.
  for (uint16_t h = 0; h < kHandles; ++h) {
    if (readEnd_[h] - readNext_[h] > share) readEnd_[h] = readNext_[h] + share;
    if (writeEnd_[h] - writeNext_[h] > share) writeEnd_[h] = writeNext_[h] + share;
  }
}

}  // namespace machine
