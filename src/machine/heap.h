// Conventional memory for the program's dynamic allocations. The arena has a
// fixed size; the free size is what is left of it. Blocks come from the host
// allocator, so the program cannot run over another block. Blocks still held
// when the heap goes are released with it, as DOS frees an ended program's
// memory (a program may end anywhere, holding what it holds).
#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>

namespace machine {

class Heap {
 public:
  explicit Heap(uint32_t size) : size_(size) {}
  ~Heap();
  Heap(const Heap&) = delete;
  Heap& operator=(const Heap&) = delete;

  // A block of `bytes`, or nullptr when the arena has not that much left.
  void* Allocate(uint32_t bytes);
  // Gives back a block that Allocate returned with the same size.
  void Release(void* block, uint32_t bytes);
  uint32_t Free() const { return size_ - used_; }
  uint32_t Size() const { return size_; }

 private:
  uint32_t size_;
  uint32_t used_ = 0;
  std::unordered_set<void*> held_;
};

}  // namespace machine
