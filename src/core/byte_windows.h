// The bytes each open DOS handle can serve straight from its buffer, seen
// by the caller of a read or a write as a stdio getc buffer is: a request
// that fits is a few instructions inlined in the caller. The DOS layer opens
// a handle's window after serving a request and takes back what it served
// when it is next called for that handle; the machine gives the windows a
// budget of requests and empties it whenever it must look itself (a safe
// point to make, a tick due). Plain data: both layers see it.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

namespace core {

// Read: [readNext, readEnd) are bytes read ahead from the handle's position
// on. Write: a request fits when it leaves room in [writeNext, writeEnd),
// the room behind the bytes written (a full buffer is the DOS layer's to
// write). An empty window serves nothing.
struct ByteWindow {
  const uint8_t* readNext = nullptr;
  const uint8_t* readEnd = nullptr;
  uint8_t* writeNext = nullptr;
  uint8_t* writeEnd = nullptr;
};

struct ByteWindows {
  static constexpr uint16_t kHandles = 20;

  // Requests the windows may serve before the machine looks again; 0: none.
  uint32_t budget = 0;
  std::array<ByteWindow, kHandles> handles{};

  bool Take(uint16_t handle, void* to, uint32_t count) {
    if (handle >= kHandles) return false;
    ByteWindow& window = handles[handle];
    if (count > static_cast<size_t>(window.readEnd - window.readNext) || !Spend()) return false;
    Copy(static_cast<uint8_t*>(to), window.readNext, count);
    window.readNext += count;
    return true;
  }
  bool Put(uint16_t handle, const void* from, uint32_t count) {
    if (handle >= kHandles) return false;
    ByteWindow& window = handles[handle];
    if (count >= static_cast<size_t>(window.writeEnd - window.writeNext) || !Spend()) return false;
    Copy(window.writeNext, static_cast<const uint8_t*>(from), count);
    window.writeNext += count;
    return true;
  }
  // Nothing is served until the machine gives a new budget.
  void Stop() { budget = 0; }

 private:
  bool Spend() {
    if (budget == 0) return false;
    --budget;
    return true;
  }
  // A call to memcpy for one byte costs more than the byte.
  static void Copy(uint8_t* to, const uint8_t* from, size_t count) {
    if (count == 1)
      *to = *from;
    else
      std::memcpy(to, from, count);
  }
};

}  // namespace core
