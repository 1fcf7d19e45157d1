#include "machine/dos_handle.h"

#include <algorithm>
#include <cerrno>

#include "machine/dos_errors.h"

namespace machine {
namespace {

bool DiskFull(int hostError) { return hostError == ENOSPC || hostError == EDQUOT || hostError == EFBIG; }

}  // namespace

DosHandle::DosHandle(host_files::FileSystem& host, int fd, std::string hostPath, bool canRead, bool canWrite,
                     uint64_t device, uint64_t inode, bool made)
    : host_(host),
      hostPath_(std::move(hostPath)),
      fd_(fd),
      canRead_(canRead),
      canWrite_(canWrite),
      device_(device),
      inode_(inode),
      unsynced_(made) {}

// The buffer goes with the handle: no window may keep serving from it.
DosHandle::~DosHandle() { TakeBackWindow(); }

void DosHandle::OpenWindow(ByteWindow window) {
  TakeBackWindow();
  if (keptError_ != 0) return;
  if (holds_ == Holds::ReadAhead && InReadAhead(position_)) {
    window.OpenRead(buffer_.get() + (position_ - bufferStart_), buffer_.get() + bufferLength_);
  } else if (holds_ == Holds::WriteBehind && position_ == bufferStart_ + bufferLength_) {
    // Short of filling the buffer, and of taking the position past DOS's 4 GiB.
    window.OpenWrite(buffer_.get() + bufferLength_,
                     buffer_.get() + std::min<uint64_t>(bufferSize_, kLargestPosition - bufferStart_ + 1) - 1);
  } else {
    return;
  }
  window_.emplace(window);
}

void DosHandle::CloseWindow() {
  ByteWindow& window = *window_;
  if (holds_ == Holds::ReadAhead) {
    position_ = bufferStart_ + static_cast<uint64_t>(window.ReadNext() - buffer_.get());
  } else {
    bufferLength_ = static_cast<size_t>(window.WriteNext() - buffer_.get());
    position_ = bufferStart_ + bufferLength_;
  }
  window.Close();
  window_.reset();
}

size_t DosHandle::BufferFor(uint64_t position) {
  if (position != streamEnd_) writebackFrom_ = position;
  bufferStep_ = position == streamEnd_ ? std::min(2 * bufferStep_, kLargestBuffer) : kBufferSize;
  // At the largest size the buffer ends on a multiple of it, so that the
  // host calls of a long stream cover the file's large pages whole wherever
  // the stream began: on a disk, a copy made durable costs a third more
  // when they straddle. (Short files keep their few calls.)
  bufferSize_ = bufferStep_ < kLargestBuffer ? bufferStep_
                                              : kLargestBuffer - static_cast<size_t>(position % kLargestBuffer);
  // Whatever the buffer held is done with when a fill or a write-behind starts.
  if (bufferCapacity_ < bufferStep_) {
    buffer_ = std::make_unique_for_overwrite<uint8_t[]>(bufferStep_);
    bufferCapacity_ = bufferStep_;
  }
  return bufferSize_;
}

uint16_t DosHandle::MoveHostTo(uint64_t position) {
  if (hostPositionKnown_ && hostPosition_ == position) return 0;
  hostPositionKnown_ = false;
  if (int error = host_.Seek(fd_, position)) return DosErrorFromHost(error, kDosWriteFault);
  hostPosition_ = position;
  hostPositionKnown_ = true;
  return 0;
}

uint16_t DosHandle::ReadHost(uint8_t* into, size_t count, size_t& done) {
  done = 0;
  if (uint16_t error = MoveHostTo(position_)) return error;
  int error = host_.Read(fd_, into, count, done);
  hostPosition_ += done;
  if (error != 0) hostPositionKnown_ = false;
  return DosErrorFromHost(error, kDosReadFault);
}

uint16_t DosHandle::WriteHost(uint64_t at, const uint8_t* from, size_t count, size_t& done) {
  done = 0;
  if (count > 0) unsynced_ = true;  // even a failing write may have changed the file
  if (uint16_t error = MoveHostTo(at)) return error;
  while (done < count) {
    size_t wrote = 0;
    int error = host_.Write(fd_, from + done, count - done, wrote);
    done += wrote;
    hostPosition_ += wrote;
    if (DiskFull(error)) break;
    if (error != 0) {
      hostPositionKnown_ = false;
      return DosErrorFromHost(error, kDosWriteFault);
    }
    if (wrote == 0) break;
  }
  return 0;
}

uint16_t DosHandle::Flush() {
  if (keptError_ != 0) {
    const uint16_t kept = keptError_;
    keptError_ = 0;
    holds_ = Holds::Nothing;
    return kept;
  }
  if (holds_ != Holds::WriteBehind) {
    holds_ = Holds::Nothing;
    return 0;
  }
  // The bytes leave the buffer whatever happens: a failed flush is reported
  // once, here, and never retried behind the program's back.
  holds_ = Holds::Nothing;
  size_t wrote = 0;
  streamEnd_ = bufferStart_ + bufferLength_;
  if (uint16_t error = WriteHost(bufferStart_, buffer_.get(), bufferLength_, wrote)) return error;
  if (wrote < bufferLength_) return kDosDiskWriteError;
  // A long copy's data goes to the disk as it is written, so that a commit
  // at its end waits for little more than the last piece.
  if (streamEnd_ - writebackFrom_ >= kWritebackStep) {
    host_.StartWriteback(fd_, writebackFrom_, streamEnd_ - writebackFrom_, committed_);
    writebackFrom_ = streamEnd_;
  }
  return 0;
}

void DosHandle::Release(bool keepReadAhead) {
  TakeBackWindow();
  if (holds_ == Holds::Nothing || (holds_ == Holds::ReadAhead && keepReadAhead)) return;
  const uint16_t error = Flush();
  if (keptError_ == 0) keptError_ = error;
}

uint16_t DosHandle::ReadMore(uint8_t* out, uint32_t count, uint32_t& done) {
  done = 0;
  if (!canRead_) return kDosAccessDenied;
  return ReadThrough(out, count, done);
}

uint16_t DosHandle::ReadThrough(uint8_t* out, uint32_t count, uint32_t& done) {
  if (holds_ != Holds::ReadAhead)
    if (uint16_t error = Flush()) return error;
  while (done < count) {
    if (InReadAhead(position_)) {
      const size_t offset = static_cast<size_t>(position_ - bufferStart_);
      const size_t take = std::min<size_t>(count - done, bufferLength_ - offset);
      CopyRequestBytes(out + done, buffer_.get() + offset, take);
      position_ += take;
      done += static_cast<uint32_t>(take);
      continue;
    }
    const size_t wanted = count - done;
    size_t got = 0;
    if (wanted >= kBufferSize) {
      const uint16_t error = ReadHost(out + done, wanted, got);
      position_ += got;
      done += static_cast<uint32_t>(got);
      if (error != 0) return error;
    } else {
      holds_ = Holds::ReadAhead;
      bufferStart_ = position_;
      const size_t fill = BufferFor(position_);  // may move the buffer
      const uint16_t error = ReadHost(buffer_.get(), fill, got);
      bufferLength_ = got;
      streamEnd_ = position_ + got;
      if (error != 0) return error;
    }
    if (got == 0) break;
  }
  return 0;
}

uint16_t DosHandle::WriteMore(const uint8_t* in, uint32_t count, uint32_t& done) {
  done = 0;
  if (!canWrite_) return kDosAccessDenied;
  count = static_cast<uint32_t>(std::min<uint64_t>(count, kLargestPosition - std::min(position_, kLargestPosition)));
  const bool appends = holds_ == Holds::WriteBehind && position_ == bufferStart_ + bufferLength_;
  if (!appends)
    if (uint16_t error = Flush()) return error;
  return WriteThrough(in, count, done);
}

uint16_t DosHandle::WriteThrough(const uint8_t* in, uint32_t count, uint32_t& done) {
  while (done < count) {
    const uint32_t left = count - done;
    if (holds_ != Holds::WriteBehind && left >= kBufferSize) {
      size_t wrote = 0;
      const uint16_t error = WriteHost(position_, in + done, left, wrote);
      position_ += wrote;
      done += static_cast<uint32_t>(wrote);
      return error;
    }
    if (holds_ != Holds::WriteBehind) {
      holds_ = Holds::WriteBehind;
      bufferStart_ = position_;
      bufferLength_ = 0;
      BufferFor(position_);
    }
    const size_t take = std::min<size_t>(left, bufferSize_ - bufferLength_);
    CopyRequestBytes(buffer_.get() + bufferLength_, in + done, take);
    bufferLength_ += take;
    position_ += take;
    done += static_cast<uint32_t>(take);
    // A full buffer goes out at once: the host gets whole buffers, on page
    // boundaries when the file is written from its start.
    if (bufferLength_ == bufferSize_)
      if (uint16_t error = Flush()) return error;
  }
  return 0;
}

uint16_t DosHandle::Seek(uint32_t position) {
  TakeBackWindow();
  const uint16_t flushed = holds_ == Holds::ReadAhead ? 0 : Flush();
  position_ = position;
  if (flushed != 0) return flushed;
  return InReadAhead(position_) ? 0 : MoveHostTo(position_);
}

uint16_t DosHandle::Size(uint32_t& size) {
  TakeBackWindow();
  size = 0;
  host_files::FileInfo info;
  if (int error = host_.StatHandle(fd_, info)) return DosErrorFromHost(error, kDosReadFault);
  uint64_t length = info.size;
  if (holds_ == Holds::WriteBehind) length = std::max<uint64_t>(length, bufferStart_ + bufferLength_);
  size = static_cast<uint32_t>(std::min(length, kLargestPosition));
  return 0;
}

uint16_t DosHandle::Truncate() {
  TakeBackWindow();
  if (!canWrite_) return kDosAccessDenied;
  if (uint16_t error = Flush()) return error;
  unsynced_ = true;
  if (int error = host_.Truncate(fd_, position_)) return DosErrorFromHost(error, kDosWriteFault);
  return 0;
}

uint16_t DosHandle::Lock() {
  const int error = host_.Lock(fd_, hostPath_, canWrite_);
  // A file replaced under its name since the open is held by no one who
  // can be seen: as a lock in the way, the name's new file is for others.
  if (error == EAGAIN || error == ESTALE) return kDosLockViolation;
  return DosErrorFromHost(error, kDosAccessDenied);
}

uint16_t DosHandle::Commit(bool changedElsewhere) {
  TakeBackWindow();
  if (uint16_t error = Flush()) return error;
  committed_ = true;
  if (!unsynced_ && !changedElsewhere) return 0;
  if (int error = host_.Sync(fd_)) return DosErrorFromHost(error, kDosWriteFault);
  unsynced_ = false;
  return 0;
}

uint16_t DosHandle::Close(bool programEnded) {
  TakeBackWindow();
  const uint16_t flushed = Flush();
  const int placed = putInPlace_ && flushed == 0 && !programEnded ? host_.PutInPlace(fd_) : 0;
  const int closed = host_.Close(fd_);
  fd_ = -1;
  if (flushed != 0) return flushed;
  return DosErrorFromHost(placed != 0 ? placed : closed, kDosWriteFault);
}

}  // namespace machine
