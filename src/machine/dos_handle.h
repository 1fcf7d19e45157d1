// One open DOS file: a host file with a position and one buffer that holds
// either bytes read ahead or bytes written behind, never both. Small
// requests are served from it, as DOS's buffers and a disk cache served
// them; requests of 8 KiB or more go straight to the host. The buffer starts
// at 8 KiB and doubles, up to 64 KiB, while each fill or flush begins where
// the one before ended (a copy's stream), so a long copy costs few host calls,
// and the 64 KiB ones end on multiples of 64 KiB;
// every 8 MiB of such a stream written is handed to the disk at once (a hint,
// no wait; made durable meanwhile once the file has been committed), so that
// a commit at its end has little left to write.
//
// A write-behind buffer is flushed before any read, as soon as it is full,
// and by seek, truncate, commit and close; a flush that fails returns its
// error from that call (101 when the disk is full), so no error is lost.
// Positions and sizes are DOS's 32-bit ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host_files/file_system.h"
#include "machine/byte_windows.h"

namespace machine {

class DosHandle {
 public:
  static constexpr size_t kBufferSize = 8192;
  static constexpr size_t kLargestBuffer = 64 * 1024;
  // A stream of writes this long is handed to the disk while it goes on.
  static constexpr uint64_t kWritebackStep = 8 * 1024 * 1024;

  // `hostPath`: the name fd was opened by. `made`: the handle made or
  // emptied its file, a change the first commit must make durable.
  DosHandle(host_files::FileSystem& host, int fd, std::string hostPath, bool canRead, bool canWrite, uint64_t device,
            uint64_t inode, bool made = false);
  ~DosHandle();
  DosHandle(const DosHandle&) = delete;
  DosHandle& operator=(const DosHandle&) = delete;

  // Up to count bytes at the position; done < count only at the end of the
  // file or on an error.
  uint16_t Read(void* buffer, uint32_t count, uint32_t& done) {
    TakeBackWindow();
    if (ReadBuffered(buffer, count)) {
      done = count;
      return 0;
    }
    return ReadMore(static_cast<uint8_t*>(buffer), count, done);
  }
  // done < count with no error: the disk is full (or the 4 GiB limit).
  uint16_t Write(const void* buffer, uint32_t count, uint32_t& done) {
    TakeBackWindow();
    if (WriteBuffered(buffer, count)) {
      done = count;
      return 0;
    }
    return WriteMore(static_cast<const uint8_t*>(buffer), count, done);
  }
  // Lets `window` serve the next requests straight from the buffer, as Read
  // and Write would: the bytes read ahead from the position on, or the room
  // behind the bytes written. Every other call of the handle first takes
  // back what the window served; `window` must outlive the handle.
  void OpenWindow(ByteWindow window);
  // What the window served becomes the handle's position, and the window
  // is emptied.
  void TakeBackWindow() {
    if (window_) CloseWindow();
  }
  uint16_t Seek(uint32_t position);
  uint32_t Tell() {
    TakeBackWindow();
    return static_cast<uint32_t>(position_);
  }
  // Includes bytes written but not yet flushed.
  uint16_t Size(uint32_t& size);
  // Cuts the file at the position.
  uint16_t Truncate();
  // Flushes and makes the data durable. The host sync is left out when
  // nothing was changed through this handle since its last one, unless
  // `changedElsewhere` (another handle changed the file): on a disk an fsync
  // of an unchanged file still costs a flush of the disk's cache.
  uint16_t Commit(bool changedElsewhere = false);
  // Bytes written or a cut that reached the host since the last sync.
  bool Unsynced() const { return unsynced_; }
  // Flushes and closes the host file; the host file is closed even when the
  // flush fails. The first error is returned. The handle is dead after it.
  // A file made to replace another (PutInPlaceAtClose) takes that one's
  // name first, only when complete: a failed flush, or `programEnded` with
  // the file still open (a run-time error, Ctrl-Break), leaves the old one.
  uint16_t Close(bool programEnded = false);
  void PutInPlaceAtClose() { putInPlace_ = true; }

  // Flushes bytes written behind, so that another handle on the same file
  // sees the file as it is, and drops bytes read ahead unless told to keep
  // them (when the other handle only reads). A flush error here is kept and
  // returned by this handle's next call.
  void Release(bool keepReadAhead);
  bool SameFile(const DosHandle& other) const { return HoldsFile(other.device_, other.inode_); }
  bool HoldsFile(uint64_t device, uint64_t inode) const { return device_ == device && inode_ == inode; }
  bool CanWrite() const { return canWrite_; }
  // Locks the whole file for as long as the handle is open: exclusively
  // when it may write. 33 when another program holds a lock in the way.
  uint16_t Lock();
  uint64_t Device() const { return device_; }
  uint64_t Inode() const { return inode_; }

 private:
  enum class Holds { Nothing, ReadAhead, WriteBehind };

  static constexpr uint64_t kLargestPosition = 0xFFFFFFFFu;

  // All count bytes from the bytes read ahead, or into the bytes written
  // behind without filling them; false: nothing was done. (Only a read
  // fills the read-ahead, so a handle that holds one may read; a kept error
  // empties the buffer.)
  bool ReadBuffered(void* buffer, uint32_t count) {
    const uint64_t offset = position_ - bufferStart_;  // wraps when before the buffer
    if (holds_ != Holds::ReadAhead || offset >= bufferLength_ || count > bufferLength_ - offset) return false;
    position_ += count;
    CopyRequestBytes(static_cast<uint8_t*>(buffer), buffer_.get() + offset, count);
    return true;
  }
  bool WriteBuffered(const void* buffer, uint32_t count) {
    if (holds_ != Holds::WriteBehind || position_ != bufferStart_ + bufferLength_ ||
        count >= bufferSize_ - bufferLength_ || count > kLargestPosition - position_)
      return false;
    uint8_t* to = buffer_.get() + bufferLength_;
    bufferLength_ += count;
    position_ += count;
    CopyRequestBytes(to, static_cast<const uint8_t*>(buffer), count);
    return true;
  }
  void CloseWindow();
  uint16_t ReadMore(uint8_t* out, uint32_t count, uint32_t& done);
  uint16_t WriteMore(const uint8_t* in, uint32_t count, uint32_t& done);
  uint16_t Flush();
  // Read and Write beyond what the buffer alone serves.
  uint16_t ReadThrough(uint8_t* out, uint32_t count, uint32_t& done);
  uint16_t WriteThrough(const uint8_t* in, uint32_t count, uint32_t& done);
  uint16_t MoveHostTo(uint64_t position);
  // One host read at the position into `into`.
  uint16_t ReadHost(uint8_t* into, size_t count, size_t& done);
  // Host writes at `at` until all is written or the disk is full.
  uint16_t WriteHost(uint64_t at, const uint8_t* from, size_t count, size_t& done);
  bool InReadAhead(uint64_t position) const {
    return holds_ == Holds::ReadAhead && position >= bufferStart_ && position < bufferStart_ + bufferLength_;
  }
  // The size of a fill or a write-behind starting at `position`.
  size_t BufferFor(uint64_t position);

  host_files::FileSystem& host_;
  std::string hostPath_;
  int fd_;
  bool canRead_;
  bool canWrite_;
  uint64_t device_;
  uint64_t inode_;
  uint64_t position_ = 0;
  uint64_t hostPosition_ = 0;
  bool hostPositionKnown_ = true;
  // Not cleared: only bytes read or written into it are ever read from it.
  std::unique_ptr<uint8_t[]> buffer_;
  size_t bufferCapacity_ = 0;
  Holds holds_ = Holds::Nothing;
  uint64_t bufferStart_ = 0;
  size_t bufferLength_ = 0;
  // The room of this fill or write-behind from bufferStart_: the stream's
  // step (8 KiB, doubling), at the largest buffer up to its next multiple.
  size_t bufferSize_ = kBufferSize;
  size_t bufferStep_ = kBufferSize;
  // Where the last fill or flush ended; none yet.
  uint64_t streamEnd_ = UINT64_MAX;
  // The first byte of the stream written whose writing to disk has not
  // been started.
  uint64_t writebackFrom_ = 0;
  // The program has committed this file, so it wants its data durable: the
  // stream's pieces are then made durable as they go, not only started.
  bool committed_ = false;
  bool unsynced_ = false;
  bool putInPlace_ = false;
  uint16_t keptError_ = 0;
  // The window serving this handle's requests; null: none is open.
  std::optional<ByteWindow> window_;
};

}  // namespace machine
