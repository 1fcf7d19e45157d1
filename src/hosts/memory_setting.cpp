/*
 * Parses a decimal byte count strictly, throwing on anything else.
 */
#include "hosts/memory_setting.h"

#include <stdexcept>
#include <string>

#include "core/shown_name.h"

namespace hosts {

uint32_t MemorySetting(std::string_view text) {
  constexpr uint32_t kMostBytes = 655360;
  // Seven digits reach at most 9999999, so the sum below cannot overflow 32 bits before the limit
  // is tested.
  const bool digits = !text.empty() && text.size() <= 7 && text.find_first_not_of("0123456789") == std::string_view::npos;
  uint32_t bytes = 0;
  if (digits)
    for (char c : text) bytes = bytes * 10 + static_cast<uint32_t>(c - '0');
  if (!digits || bytes > kMostBytes)
    throw std::invalid_argument("JOX_MEMORY must be a number of bytes up to 655360, not '" + core::ShownName(text) + "'");
  return bytes;
}

}  // namespace hosts
