/*
 * Wraps data in a mark and a checksum, and recognises such a block at the end of a file by
 * computing the same hash again.
 */
#include "core/program_block.h"

#include <algorithm>

namespace core {

uint32_t BlockCheck(std::span<const uint8_t> data) {
  uint32_t hash = 2166136261u;
  for (uint8_t byte : data) hash = (hash ^ byte) * 16777619u;
  return hash;
}

std::vector<uint8_t> MarkedBlock(std::span<const uint8_t> data) {
  std::vector<uint8_t> block(std::begin(kBlockMark), std::end(kBlockMark));
  const uint32_t check = BlockCheck(data);
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(check >> (8 * i)));
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

bool EndsWithMarkedBlock(std::span<const uint8_t> tail) {
  // Must come first: taking more bytes from a span than it holds is undefined.
  if (tail.size() < kBlockFromEnd) return false;
  const std::span<const uint8_t> block = tail.last(kBlockFromEnd);
  const std::span<const uint8_t> data = block.last(kBlockData);
  if (!std::equal(std::begin(kBlockMark), std::end(kBlockMark), block.begin()) || data.back() != kBlockEnd) return false;
  uint32_t check = 0;
  // Reads from the last byte to the first, undoing the low-byte-first order of MarkedBlock: 78 56
  // 34 12 becomes 12345678h.
  for (int i = 3; i >= 0; --i) check = check << 8 | block[sizeof kBlockMark + static_cast<size_t>(i)];
  return check == BlockCheck(data);
}

}  // namespace core
