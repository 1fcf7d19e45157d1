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

namespace machine {

// One handle's window, as the DOS layer sets and reads it. Read:
// [readNext, readEnd) are bytes read ahead from the handle's position on.
// Write: [writeNext, writeEnd) is room behind the bytes written, one byte
// short of the buffer's end (a full buffer is the DOS layer's to write). A
// request is served when it fits; null pointers serve nothing.
struct ByteWindow {
  const uint8_t*& readNext;
  const uint8_t*& readEnd;
  uint8_t*& writeNext;
  uint8_t*& writeEnd;
};

// The bytes of one read or write request. A call to memcpy for one byte
// costs more than the byte. Longer copies hide their count from the
// compiler: a constant block size would be inlined as `rep movs`, more than
// twice as slow here as libc's memcpy.
inline void CopyRequestBytes(uint8_t* to, const uint8_t* from, size_t count) {
  if (count == 1) {
    *to = *from;
  } else {
    asm("" : "+r"(count));
    std::memcpy(to, from, count);
  }
}

class ByteWindows {
 public:
  static constexpr uint16_t kHandles = 20;

  // A request of no bytes is never served here: the DOS layer answers it
  // (an invalid handle is an error even then).
  bool Take(uint16_t handle, void* to, uint32_t count) {
    if (handle >= serving_) return false;
    const uint8_t* next = readNext_[handle];
    if (!Fits(count, next, readEnd_[handle])) return false;
    CopyRequestBytes(static_cast<uint8_t*>(to), next, count);
    readNext_[handle] = next + count;
    return true;
  }
  bool Put(uint16_t handle, const void* from, uint32_t count) {
    if (handle >= serving_) return false;
    uint8_t* next = writeNext_[handle];
    if (!Fits(count, next, writeEnd_[handle])) return false;
    CopyRequestBytes(next, static_cast<const uint8_t*>(from), count);
    writeNext_[handle] = next + count;
    return true;
  }

  ByteWindow Of(uint16_t handle) {
    return {readNext_[handle], readEnd_[handle], writeNext_[handle], writeEnd_[handle]};
  }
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
  // Field by field, so that a request indexes each directly.
  std::array<const uint8_t*, kHandles> readNext_{};
  std::array<const uint8_t*, kHandles> readEnd_{};
  std::array<uint8_t*, kHandles> writeNext_{};
  std::array<uint8_t*, kHandles> writeEnd_{};
  // The handles whose windows may serve: all, or none when stopped (one
  // compare checks both the handle and the gate).
  uint16_t serving_ = 0;
};

}  // namespace machine
