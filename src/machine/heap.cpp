/*
 * Serves blocks from malloc, charges their rounded sizes against a fixed budget, and frees
 * whatever is still held at destruction.
 */
#include "machine/heap.h"

#include <cstdlib>

namespace machine {

Heap::~Heap() {
  for (void* block : held_) std::free(block);
}

void* Heap::Allocate(uint32_t bytes) {
  // DOS hands out paragraphs: round up to 16 bytes.
  uint32_t rounded = (bytes + 15u) & ~15u;
  // Sizes above 0xFFFFFFF0 wrap to 0 when rounded; the first test refuses them.
  if (rounded < bytes || rounded > Free()) return nullptr;
  void* block = std::malloc(rounded == 0 ? 16 : rounded);
  if (block == nullptr) return nullptr;
  held_.insert(block);
  used_ += rounded;
  return block;
}

void Heap::Release(void* block, uint32_t bytes) {
  if (block == nullptr) return;
  uint32_t rounded = (bytes + 15u) & ~15u;
  used_ = rounded > used_ ? 0 : used_ - rounded;
  held_.erase(block);
  std::free(block);
}

}  // namespace machine
