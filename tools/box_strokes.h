// Which cell edges the code page 437 box-drawing characters reach, and
// with how many strokes (0 none, 1 single, 2 double).
#pragma once
#include <cstdint>
#include <optional>

namespace tools {

struct BoxEdges {
  uint8_t up, down, left, right;
};

// The edges of a box-drawing character, nothing for any other.
std::optional<BoxEdges> BoxEdgesOf(char32_t character);

}  // namespace tools
