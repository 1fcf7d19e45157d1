/*
 * Lets stopped windows serve again, moving each end from the next byte out to the limit, or less
 * far when requests are bounded.
 */
#include "machine/byte_windows.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace machine {

static_assert(ByteWindows::kHandles <= 32, "one bit of open_ a handle");

void ByteWindows::Serve(uint32_t requests) {
  serving_ = true;
  size_t share = SIZE_MAX;
  if (requests != kUnbounded) {
    uint32_t left = 0;
    for (uint32_t open = open_; open != 0; open &= open - 1) {
      const int h = std::countr_zero(open);
      // Handles with nothing left take no share. For 100 requests and three handles that have
      // some, share is 33, so each end lies at most 33 bytes on.
      if (readLimit_[h] != readNext_[h] || writeLimit_[h] != writeNext_[h]) ++left;
    }
    // A request takes at least a byte.
    share = left == 0 ? 0 : requests / left;
  }
  for (uint32_t open = open_; open != 0; open &= open - 1) {
    const int h = std::countr_zero(open);
    readEnd_[h] = readNext_[h] + std::min<size_t>(share, static_cast<size_t>(readLimit_[h] - readNext_[h]));
    writeEnd_[h] = writeNext_[h] + std::min<size_t>(share, static_cast<size_t>(writeLimit_[h] - writeNext_[h]));
  }
}

}  // namespace machine
