// JOX_MEMORY: the machine's free conventional memory, in bytes.
#pragma once
#include <cstdint>
#include <string_view>

namespace hosts {

// Digits only, at most 655360; blanks or signs around the number are refused
// alike. Throws std::invalid_argument quoting the value otherwise.
uint32_t MemorySetting(std::string_view text);

}  // namespace hosts
