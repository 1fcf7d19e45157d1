// A host file system that fails on purpose, for proving that every failure
// path of the code above it is handled: the n-th call of one kind, or the
// n-th of all opens, reads, writes, seeks, truncates and closes together,
// fails with a chosen errno (or the n-th host call of any kind); writes can
// also be made to find the disk full, and the free space can be set.
#pragma once
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "machine/dos_host_calls.h"

namespace jox_test {

class FailingFileSystem final : public machine::ForwardingFileSystem {
 public:
  explicit FailingFileSystem(std::shared_ptr<machine::HostFileSystem> inner = machine::MakeRealFileSystem())
      : ForwardingFileSystem(std::move(inner)) {}

  // The n-th (1-based) call of `call` from now on fails with `error`.
  void FailCall(machine::HostCall call, size_t n, int error = EIO) {
    plan_ = Plan{call, false, n, error, false};
    failed_ = false;
  }
  // The n-th of the calls that touch a file's data or its open state (open,
  // read, write, seek, truncate, close) from now on fails with `error`.
  void FailAnyFileCall(size_t n, int error = EIO) {
    plan_ = Plan{machine::HostCall::Open, true, n, error, false};
    failed_ = false;
  }
  // The n-th host call of any kind from now on fails with `error`.
  void FailAnyCall(size_t n, int error = EIO) {
    plan_ = Plan{machine::HostCall::Open, true, n, error, true};
    failed_ = false;
  }
  // The free space reported from now on, whatever the disk holds.
  void SetFreeSpace(uint64_t bytes) { freeSpace_ = bytes; }

  int FreeSpace(const std::string& path, uint64_t& bytes) override {
    const int error = ForwardingFileSystem::FreeSpace(path, bytes);
    if (error == 0 && freeSpace_) bytes = *freeSpace_;
    return error;
  }

  // From now on writes store `bytes` more in all; then the disk is full:
  // a write stores what still fits, and after that fails with ENOSPC.
  void LimitWrites(size_t bytes) { room_ = bytes; }

  // Whether the planned failure has happened.
  bool Failed() const { return failed_; }

  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    if (room_ && *room_ == 0) {
      done = 0;
      return ENOSPC;
    }
    const int error = ForwardingFileSystem::Write(fd, buffer, room_ ? std::min(count, *room_) : count, done);
    if (room_) *room_ -= done;
    return error;
  }

 protected:
  int Before(machine::HostCall call) override {
    if (!plan_ || failed_ || !Counts(call)) return 0;
    if (--plan_->remaining != 0) return 0;
    failed_ = true;
    return plan_->error;
  }

 private:
  struct Plan {
    machine::HostCall call;
    bool anyFileCall;
    size_t remaining;
    int error;
    bool everyCall;
  };

  bool Counts(machine::HostCall call) const {
    using machine::HostCall;
    if (plan_->everyCall) return true;
    if (!plan_->anyFileCall) return call == plan_->call;
    return call == HostCall::Open || call == HostCall::Read || call == HostCall::Write || call == HostCall::Seek ||
           call == HostCall::Truncate || call == HostCall::Close;
  }

  std::optional<Plan> plan_;
  std::optional<size_t> room_;
  std::optional<uint64_t> freeSpace_;
  bool failed_ = false;
};

}  // namespace jox_test
