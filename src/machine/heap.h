// Conventional memory for the program's dynamic allocations. The arena has a
// fixed size; the free size is what is left of it. Blocks come from the host
// allocator, so the program cannot run over another block.
#pragma once
#include <cstddef>
#include <cstdint>

namespace machine {

class Heap {
 public:
  explicit Heap(uint32_t size) : size_(size) {}

  // A block of `bytes`, or nullptr when the arena has not that much left.
  void* Allocate(uint32_t bytes);
  // Gives back a block that Allocate returned with the same size.
  void Release(void* block, uint32_t bytes);
  uint32_t Free() const { return size_ - used_; }
  uint32_t Size() const { return size_; }

 private:
  uint32_t size_;
  uint32_t used_ = 0;
};

}  // namespace machine
