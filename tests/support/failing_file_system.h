// A host file system that fails on purpose, for proving that every failure
// path of the code above it is handled: the n-th call of one kind, the n-th
// of the calls that touch a file's data or its open state, or the n-th host
// call of any kind fails with a chosen errno; writes can also be made to
// find the disk full, and the free space can be set.
#pragma once
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "support/forwarding_file_system.h"

namespace jox_test {

class FailingFileSystem final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // The n-th (1-based) call of `call` from now on fails with `error`.
  void FailCall(Call call, size_t n, int error = EIO) { Start(Plan{call, Counted::OneKind, n, error}); }
  // The n-th of the calls that touch a file's data or its open state (open,
  // read, write, seek, truncate, close) from now on fails with `error`.
  void FailAnyFileCall(size_t n, int error = EIO) { Start(Plan{Call::Open, Counted::FileCalls, n, error}); }
  // The n-th host call of any kind from now on fails with `error`.
  void FailAnyCall(size_t n, int error = EIO) { Start(Plan{Call::Open, Counted::Every, n, error}); }
  // The free space reported from now on, whatever the disk holds.
  void SetFreeSpace(uint64_t bytes) { freeSpace_ = bytes; }
  // From now on writes store `bytes` more in all; then the disk is full:
  // a write stores what still fits, and after that fails with ENOSPC.
  void LimitWrites(size_t bytes) { room_ = bytes; }

  // Whether the planned failure has happened, and the kind of call it hit.
  bool Failed() const { return failed_; }
  Call FailedCall() const { return failedCall_; }

  int FreeSpace(const std::string& path, uint64_t& bytes) override {
    const int error = ForwardingFileSystem::FreeSpace(path, bytes);
    if (error == 0 && freeSpace_) bytes = *freeSpace_;
    return error;
  }

  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    return Limited(count, done, [&](size_t allowed) { return ForwardingFileSystem::Write(fd, buffer, allowed, done); });
  }

  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    return Limited(count, done,
                   [&](size_t allowed) { return ForwardingFileSystem::WriteAt(fd, buffer, allowed, position, done); });
  }

 protected:
  int Before(Call call) override {
    if (!plan_ || failed_ || !Counts(call)) return 0;
    if (--plan_->remaining != 0) return 0;
    failed_ = true;
    failedCall_ = call;
    return plan_->error;
  }

 private:
  enum class Counted { OneKind, FileCalls, Every };
  struct Plan {
    Call call;
    Counted counted;
    size_t remaining;
    int error;
  };

  void Start(Plan plan) {
    plan_ = plan;
    failed_ = false;
  }

  bool Counts(Call call) const {
    switch (plan_->counted) {
      case Counted::OneKind: return call == plan_->call;
      case Counted::Every: return true;
      case Counted::FileCalls: break;
    }
    return call == Call::Open || call == Call::Read || call == Call::Write || call == Call::Seek ||
           call == Call::ReadAt || call == Call::WriteAt || call == Call::Truncate || call == Call::Close;
  }

  template <typename Write>
  int Limited(size_t count, size_t& done, Write write) {
    if (room_ && *room_ == 0) {
      done = 0;
      return ENOSPC;
    }
    const int error = write(room_ ? std::min(count, *room_) : count);
    if (room_) *room_ -= done;
    return error;
  }

  std::optional<Plan> plan_;
  std::optional<size_t> room_;
  std::optional<uint64_t> freeSpace_;
  bool failed_ = false;
  Call failedCall_ = Call::Open;
};

}  // namespace jox_test
