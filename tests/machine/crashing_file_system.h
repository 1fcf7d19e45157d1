// A host file system that loses power: after the n-th host call the run is
// stopped (every later call fails with EIO and reaches no file). Once the
// machine is gone, every file the run wrote is put back as it was at its
// last fsync (as first opened, if never synced), plus what one outcome of
// the crash model (support/crash_model.h) keeps of the writes and
// truncations issued since.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos_host_calls.h"
#include "support/crash_model.h"
#include "support/files.h"

namespace jox_test {

class CrashingFileSystem final : public machine::ForwardingFileSystem {
 public:
  explicit CrashingFileSystem(std::shared_ptr<machine::HostFileSystem> inner = machine::MakeRealFileSystem())
      : ForwardingFileSystem(std::move(inner)) {}

  // The run stops after the n-th (1-based) host call from now; 0: never.
  void CrashAfter(size_t n) { log_.CrashAfter(n); }
  bool Crashed() const { return log_.Crashed(); }

  // Writes and truncations not yet made durable, of all files together.
  size_t LateChanges() const { return log_.LateChanges(); }
  // What a crash now may leave of them.
  std::vector<CrashOutcome> Outcomes() const { return log_.Outcomes(); }

  // Puts each file back as of its last fsync, plus what `outcome` keeps of
  // its late changes. Call once the machine is gone.
  void Restore(const CrashOutcome& outcome = {}) const {
    log_.Restore(outcome, [](const std::string& path, const std::optional<std::string>& bytes) {
      std::error_code ignored;
      if (bytes)
        WriteFileBytes(path, *bytes);
      else
        std::filesystem::remove(path, ignored);
    });
  }

  int Open(const std::string& path, machine::HostOpen how, int& fd) override {
    // Files opened for reading only lose nothing. Taken before a create
    // empties the file.
    const bool writes = how != machine::HostOpen::Read;
    if (writes && !Crashed() && !log_.Tracks(path)) log_.Durable(path, Contents(path));
    const int error = ForwardingFileSystem::Open(path, how, fd);
    if (error == 0 && writes) {
      open_[fd] = {path, 0};
      if (how == machine::HostOpen::Create) log_.Late(path, {0, {}, true});
    }
    return error;
  }

  int Read(int fd, void* buffer, size_t count, size_t& done) override {
    const int error = ForwardingFileSystem::Read(fd, buffer, count, done);
    auto it = open_.find(fd);
    if (it != open_.end()) it->second.position += done;
    return error;
  }

  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    const int error = ForwardingFileSystem::Write(fd, buffer, count, done);
    auto it = open_.find(fd);
    if (done > 0 && it != open_.end()) {
      log_.Late(it->second.path, {it->second.position, std::string(static_cast<const char*>(buffer), done), false});
      it->second.position += done;
    }
    return error;
  }

  int Seek(int fd, uint64_t position) override {
    const int error = ForwardingFileSystem::Seek(fd, position);
    auto it = open_.find(fd);
    if (error == 0 && it != open_.end()) it->second.position = position;
    return error;
  }

  int Truncate(int fd, uint64_t length) override {
    const int error = ForwardingFileSystem::Truncate(fd, length);
    auto it = open_.find(fd);
    if (error == 0 && it != open_.end()) log_.Late(it->second.path, {length, {}, true});
    return error;
  }

  int Sync(int fd) override {
    const int error = ForwardingFileSystem::Sync(fd);
    auto it = open_.find(fd);
    if (error == 0 && it != open_.end()) log_.Durable(it->second.path, Contents(it->second.path));
    return error;
  }

  int Close(int fd) override {
    open_.erase(fd);
    return ForwardingFileSystem::Close(fd);
  }

 protected:
  int Before(machine::HostCall) override { return log_.Call() ? 0 : EIO; }

 private:
  struct OpenFile {
    std::string path;
    uint64_t position;
  };

  static std::optional<std::string> Contents(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
    return ReadFileBytes(path);
  }

  CrashLog<std::string> log_;
  std::map<int, OpenFile> open_;
};

}  // namespace jox_test
