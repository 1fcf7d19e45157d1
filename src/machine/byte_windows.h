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
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace machine {

class ByteWindow;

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

// The windows of all handles. A request checks the handle and whether its
// bytes fit the window, nothing more: a stopped window is an empty one (its
// end drawn back to its next byte), and Serve puts back the end the DOS
// layer set, or a nearer one.
class ByteWindows {
 public:
  static constexpr uint16_t kHandles = 20;
  static constexpr uint32_t kUnbounded = UINT32_MAX;

  // A request of no bytes is never served here: the DOS layer answers it
  // (an invalid handle is an error even then).
  bool Take(uint16_t handle, void* to, uint32_t count) {
    if (handle >= kHandles) return false;
    const uint8_t* next = readNext_[handle];
    if (!Fits(count, next, readEnd_[handle])) return false;
    CopyRequestBytes(static_cast<uint8_t*>(to), next, count);
    readNext_[handle] = next + count;
    return true;
  }
  bool Put(uint16_t handle, const void* from, uint32_t count) {
    if (handle >= kHandles) return false;
    uint8_t* next = writeNext_[handle];
    if (!Fits(count, next, writeEnd_[handle])) return false;
    CopyRequestBytes(next, static_cast<const uint8_t*>(from), count);
    writeNext_[handle] = next + count;
    return true;
  }

  ByteWindow Of(uint16_t handle);
  // No window serves anything until Serve. Cheap when stopped already, as
  // at most entries into the machine; inline and with no call, so that a
  // port access that stops them stays a leaf.
  void Stop() {
    if (!serving_) return;
    serving_ = false;
    for (uint32_t open = open_; open != 0; open &= open - 1) {
      const int h = std::countr_zero(open);
      readEnd_[h] = readNext_[h];
      writeEnd_[h] = writeNext_[h];
    }
  }
  // The windows serve again, together at most `requests` more requests,
  // each its share of them: what lies beyond stays for the handle's next
  // DOS call.
  void Serve(uint32_t requests = kUnbounded);

 private:
  friend class ByteWindow;

  // 1 <= count <= end - next, in one compare.
  static bool Fits(uint32_t count, const uint8_t* next, const uint8_t* end) {
    return static_cast<size_t>(count) - 1 < static_cast<size_t>(end - next);
  }

  // Field by field, so that a request indexes each directly. [next, end)
  // is what a request may take now; limit is the end the DOS layer set.
  std::array<const uint8_t*, kHandles> readNext_{};
  std::array<const uint8_t*, kHandles> readEnd_{};
  std::array<uint8_t*, kHandles> writeNext_{};
  std::array<uint8_t*, kHandles> writeEnd_{};
  std::array<const uint8_t*, kHandles> readLimit_{};
  std::array<uint8_t*, kHandles> writeLimit_{};
  // The handles with a window (bit h for handle h): Stop and Serve touch
  // only those, mostly one or two.
  uint32_t open_ = 0;
  bool serving_ = false;
};

// One handle's window, as the DOS layer sets and reads it. Read: the bytes
// [next, limit) read ahead from the handle's position on. Write: the room
// [next, limit) behind the bytes written, one byte short of the buffer's
// end (a full buffer is the DOS layer's to write). A request is served when
// it fits and the windows serve.
class ByteWindow {
 public:
  ByteWindow(ByteWindows& windows, uint16_t handle) : windows_(&windows), handle_(handle) {}

  void OpenRead(const uint8_t* next, const uint8_t* limit) {
    windows_->open_ |= 1u << handle_;
    windows_->readNext_[handle_] = next;
    windows_->readLimit_[handle_] = limit;
    windows_->readEnd_[handle_] = windows_->serving_ ? limit : next;
  }
  void OpenWrite(uint8_t* next, uint8_t* limit) {
    windows_->open_ |= 1u << handle_;
    windows_->writeNext_[handle_] = next;
    windows_->writeLimit_[handle_] = limit;
    windows_->writeEnd_[handle_] = windows_->serving_ ? limit : next;
  }
  // Where the requests served so far have left the window.
  const uint8_t* ReadNext() const { return windows_->readNext_[handle_]; }
  uint8_t* WriteNext() const { return windows_->writeNext_[handle_]; }
  // Serves nothing from now on.
  void Close() {
    OpenRead(nullptr, nullptr);
    OpenWrite(nullptr, nullptr);
    windows_->open_ &= ~(1u << handle_);
  }

 private:
  ByteWindows* windows_;
  uint16_t handle_;
};

inline ByteWindow ByteWindows::Of(uint16_t handle) { return ByteWindow(*this, handle); }

}  // namespace machine
