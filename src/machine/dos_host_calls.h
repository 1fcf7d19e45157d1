// Wrappers around a host file system that watch or steer its calls: the
// counting one measures what the DOS layer's buffering saves, and tests
// derive from the forwarding one to make a chosen call fail.
#pragma once
#include <array>
#include <cstddef>
#include <memory>

#include "machine/host_file_system.h"

namespace machine {

enum class HostCall {
  Open, Read, Write, Seek, Truncate, Close, Sync, StatHandle, Stat,
  MakeDirectory, FreeSpace, WorkingDirectory, ExecutablePath, Rename, Remove,
  OpenDirectory, OpenBelow, MakeDirectoryBelow, StatBelow, Lock,
};
inline constexpr size_t kHostCallKinds = static_cast<size_t>(HostCall::Lock) + 1;

// Passes every call to `inner`, asking Before() first: a non-zero errno from
// it is returned instead of making the call (a closed handle is released
// all the same, as a real close does).
class ForwardingFileSystem : public HostFileSystem {
 public:
  explicit ForwardingFileSystem(std::shared_ptr<HostFileSystem> inner) : inner_(std::move(inner)) {}

  int Open(const std::string& path, HostOpen how, int& fd) override;
  int Read(int fd, void* buffer, size_t count, size_t& done) override;
  int Write(int fd, const void* buffer, size_t count, size_t& done) override;
  int Seek(int fd, uint64_t position) override;
  int Truncate(int fd, uint64_t length) override;
  int Close(int fd) override;
  int Sync(int fd) override;
  void StartWriteback(int fd, uint64_t offset, uint64_t length, bool durable) override {
    inner_->StartWriteback(fd, offset, length, durable);
  }
  int StatHandle(int fd, HostFileInfo& info) override;
  int Lock(int fd, bool exclusive) override;
  int OpenDirectory(const std::string& path, int& fd) override;
  int OpenBelow(int at, const std::vector<std::string>& levels, HostOpen how, int& fd, HostFileInfo& info) override;
  int MakeDirectoryBelow(int at, const std::vector<std::string>& levels) override;
  int StatBelow(int at, const std::vector<std::string>& levels, HostFileInfo& info) override;
  int Stat(const std::string& path, HostFileInfo& info) override;
  // Counted and steered as Stat: the same question, asked from a directory.
  int StatFrom(int at, const std::string& relative, HostFileInfo& info) override;
  int MakeDirectory(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int Remove(const std::string& path) override;
  int FreeSpace(const std::string& path, uint64_t& bytes) override;
  int WorkingDirectory(std::string& path) override;
  int ExecutablePath(std::string& path) override;

 protected:
  virtual int Before(HostCall call) = 0;
  HostFileSystem& Inner() { return *inner_; }

 private:
  std::shared_ptr<HostFileSystem> inner_;
};

// Counts the calls of each kind that reach the host.
class CountingFileSystem final : public ForwardingFileSystem {
 public:
  explicit CountingFileSystem(std::shared_ptr<HostFileSystem> inner = MakeRealFileSystem())
      : ForwardingFileSystem(std::move(inner)) {}

  size_t Calls(HostCall call) const { return counts_[static_cast<size_t>(call)]; }
  void Reset() { counts_ = {}; }

 protected:
  int Before(HostCall call) override {
    ++counts_[static_cast<size_t>(call)];
    return 0;
  }

 private:
  std::array<size_t, kHostCallKinds> counts_{};
};

}  // namespace machine
