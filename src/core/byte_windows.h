// The bytes each open DOS handle can serve straight from its buffer, seen
// by the caller of a read or a write as a stdio getc buffer is: a request
// that fits is a few instructions inlined in the caller. The DOS layer opens
// a handle's window after serving a request and takes back what it served
// when it is next called for that handle; the machine stops them all
// whenever it must look itself (at every call into it, and when virtual
// time moves), lets them serve again after a DOS request and, in real time,
// bounds what they serve before it next reads the clock. Plain data: both
// layers see it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace core {

// Read: [readNext, readEnd) are bytes read ahead from the handle's position
// on. Write: [writeNext, writeEnd) is room behind the bytes written, one
// byte short of the buffer's end (a full buffer is the DOS layer's to
// write). A request is served when it fits.
struct ByteWindow {
  const uint8_t* readNext = nullptr;
  const uint8_t* readEnd = nullptr;
  uint8_t* writeNext = nullptr;
  uint8_t* writeEnd = nullptr;
};

class ByteWindows {
 public:
  static constexpr uint16_t kHandles = 20;

  // A request of no bytes is never served here: the DOS layer answers it
  // (an invalid handle is an error even then).
  bool Take(uint16_t handle, void* to, uint32_t count) {
    if (handle >= serving_) return false;
    ByteWindow& window = handles_[handle];
    if (!Fits(count, window.readNext, window.readEnd)) return false;
    Copy(static_cast<uint8_t*>(to), window.readNext, count);
    window.readNext += count;
    return true;
  }
  bool Put(uint16_t handle, const void* from, uint32_t count) {
    if (handle >= serving_) return false;
    ByteWindow& window = handles_[handle];
    if (!Fits(count, window.writeNext, window.writeEnd)) return false;
    Copy(window.writeNext, static_cast<const uint8_t*>(from), count);
    window.writeNext += count;
    return true;
  }

  ByteWindow& Of(uint16_t handle) { return handles_[handle]; }
  // No window serves anything until Serve.
  void Stop() { serving_ = 0; }
  void Serve() { serving_ = kHandles; }
  // The windows together serve at most `requests` more requests, each its
  // share of them: what lies beyond stays for the handle's next DOS call.
  void Limit(uint32_t requests);

 private:
  // 1 <= count <= end - next, in one compare.
  static bool Fits(uint32_t count, const uint8_t* next, const uint8_t* end) {
    return static_cast<size_t>(count) - 1 < static_cast<size_t>(end - next);
  }
  // A call to memcpy for one byte costs more than the byte.
  static void Copy(uint8_t* to, const uint8_t* from, size_t count) {
    if (count == 1)
      *to = *from;
    else
      std::memcpy(to, from, count);
  }

  std::array<ByteWindow, kHandles> handles_{};
  // The handles whose windows may serve: all, or none when stopped (one
  // compare checks both the handle and the gate).
  uint16_t serving_ = 0;
};

}  // namespace core
