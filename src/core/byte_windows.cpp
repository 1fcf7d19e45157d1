/*
 * Splits a budget of requests among the handles with window bytes left, shortening their ends.
 */
#include "core/byte_windows.h"

namespace core {

void ByteWindows::Limit(uint32_t requests) {
  uint32_t serving = 0;
  for (const ByteWindow& window : handles_)
    if (window.readEnd != window.readNext || window.writeEnd != window.writeNext) ++serving;
  // Rounds down: 10 requests over 3 handles leave 3 each, 2 requests leave none.
  const uint32_t share = serving == 0 ? 0 : requests / serving;
  // A request takes at least a byte.
  for (ByteWindow& window : handles_) {
    if (window.readEnd - window.readNext > share) window.readEnd = window.readNext + share;
    if (window.writeEnd - window.writeNext > share) window.writeEnd = window.writeNext + share;
  }
}

}  // namespace core
