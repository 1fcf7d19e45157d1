/*
 * Answers how many strokes a character sends to each edge of its cell by searching a constant
 * table. The keys are Unicode code points, not code page 437 bytes, so a caller holding a byte has
 * to convert it first.
 */
#include "box_strokes.h"

#include <array>

namespace tools {
namespace {

struct BoxChar {
  char32_t character;
  BoxEdges edges;
};

// Every box-drawing character of code page 437: up, down, left, right.
constexpr std::array<BoxChar, 40> kBoxChars = {{
    {0x2502, {1, 1, 0, 0}}, {0x2524, {1, 1, 1, 0}}, {0x2561, {1, 1, 2, 0}}, {0x2562, {2, 2, 1, 0}},
    {0x2556, {0, 2, 1, 0}}, {0x2555, {0, 1, 2, 0}}, {0x2563, {2, 2, 2, 0}}, {0x2551, {2, 2, 0, 0}},
    {0x2557, {0, 2, 2, 0}}, {0x255D, {2, 0, 2, 0}}, {0x255C, {2, 0, 1, 0}}, {0x255B, {1, 0, 2, 0}},
    {0x2510, {0, 1, 1, 0}}, {0x2514, {1, 0, 0, 1}}, {0x2534, {1, 0, 1, 1}}, {0x252C, {0, 1, 1, 1}},
    {0x251C, {1, 1, 0, 1}}, {0x2500, {0, 0, 1, 1}}, {0x253C, {1, 1, 1, 1}}, {0x255E, {1, 1, 0, 2}},
    {0x255F, {2, 2, 0, 1}}, {0x255A, {2, 0, 0, 2}}, {0x2554, {0, 2, 0, 2}}, {0x2569, {2, 0, 2, 2}},
    {0x2566, {0, 2, 2, 2}}, {0x2560, {2, 2, 0, 2}}, {0x2550, {0, 0, 2, 2}}, {0x256C, {2, 2, 2, 2}},
    {0x2567, {1, 0, 2, 2}}, {0x2568, {2, 0, 1, 1}}, {0x2564, {0, 1, 2, 2}}, {0x2565, {0, 2, 1, 1}},
    {0x2559, {2, 0, 0, 1}}, {0x2558, {1, 0, 0, 2}}, {0x2552, {0, 1, 0, 2}}, {0x2553, {0, 2, 0, 1}},
    {0x256B, {2, 2, 1, 1}}, {0x256A, {1, 1, 2, 2}}, {0x2518, {1, 0, 1, 0}}, {0x250C, {0, 1, 0, 1}},
}};

}  // namespace

// A plain scan over the 40 entries, so their order is free. For example, U+2561 gives {1, 1, 2,
// 0}: single strokes up and down, a double one to the left and none to the right.
std::optional<BoxEdges> BoxEdgesOf(char32_t character) {
  for (const BoxChar& box : kBoxChars)
    if (box.character == character) return box.edges;
  return std::nullopt;
}

}  // namespace tools
