// A host file system that loses power: after the n-th host call the run is
// stopped (every later call fails with EIO and reaches no file). Once the
// machine is gone, every file the run wrote is put back as it was at its
// last fsync (as first opened, if never synced). Writes and truncations
// issued since then are lost, except that one of them, any one, may be
// kept: a disk may persist a later write before an earlier one until an
// fsync orders them.
#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "machine/dos_host_calls.h"

namespace jox_test {

class CrashingFileSystem final : public machine::ForwardingFileSystem {
 public:
  explicit CrashingFileSystem(std::shared_ptr<machine::HostFileSystem> inner = machine::MakeRealFileSystem())
      : ForwardingFileSystem(std::move(inner)) {}

  // The run stops after the n-th (1-based) host call from now; 0: never.
  void CrashAfter(size_t n) {
    crashAfter_ = n;
    calls_ = 0;
  }
  bool Crashed() const { return crashAfter_ != 0 && calls_ >= crashAfter_; }

  // Writes and truncations not yet made durable, of all files together.
  size_t LateChanges() const {
    size_t n = 0;
    for (const auto& [path, file] : files_) n += file.late.size();
    return n;
  }

  // Puts each file back as of its last fsync, plus late change k (0-based,
  // counted over all files) when given. Call once the machine is gone.
  void Restore(std::optional<size_t> keep = std::nullopt) const {
    size_t k = 0;
    for (const auto& [path, file] : files_) {
      std::optional<std::string> bytes = file.durable;
      for (const Change& change : file.late)
        if (keep && k++ == *keep) Apply(change, bytes);
      std::error_code ignored;
      if (!bytes) {
        std::filesystem::remove(path, ignored);
        continue;
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
    }
  }

  int Open(const std::string& path, machine::HostOpen how, int& fd) override {
    // Files opened for reading only lose nothing. Taken before a create
    // empties the file.
    const bool writes = how != machine::HostOpen::Read;
    if (writes && !Crashed() && files_.find(path) == files_.end()) files_[path].durable = Contents(path);
    const int error = ForwardingFileSystem::Open(path, how, fd);
    if (error == 0 && writes) {
      open_[fd] = {path, 0};
      if (how == machine::HostOpen::Create) files_[path].late.push_back({0, {}, true});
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
      files_[it->second.path].late.push_back({it->second.position, std::string(static_cast<const char*>(buffer), done), false});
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
    if (error == 0 && it != open_.end()) files_[it->second.path].late.push_back({length, {}, true});
    return error;
  }

  int Sync(int fd) override {
    const int error = ForwardingFileSystem::Sync(fd);
    auto it = open_.find(fd);
    if (error == 0 && it != open_.end()) {
      File& file = files_[it->second.path];
      file.durable = Contents(it->second.path);
      file.late.clear();
    }
    return error;
  }

  int Close(int fd) override {
    open_.erase(fd);
    return ForwardingFileSystem::Close(fd);
  }

 protected:
  int Before(machine::HostCall) override {
    if (Crashed()) return EIO;
    ++calls_;
    return 0;
  }

 private:
  struct Change {
    uint64_t at;
    std::string bytes;
    bool truncate;
  };
  struct File {
    std::optional<std::string> durable;
    std::vector<Change> late;
  };
  struct OpenFile {
    std::string path;
    uint64_t position;
  };

  static void Apply(const Change& change, std::optional<std::string>& bytes) {
    if (!bytes) bytes.emplace();
    const size_t at = static_cast<size_t>(change.at);
    if (change.truncate) {
      bytes->resize(at);
      return;
    }
    if (bytes->size() < at + change.bytes.size()) bytes->resize(at + change.bytes.size());
    bytes->replace(at, change.bytes.size(), change.bytes);
  }

  static std::optional<std::string> Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  size_t crashAfter_ = 0;
  size_t calls_ = 0;
  std::map<int, OpenFile> open_;
  std::map<std::string, File> files_;
};

}  // namespace jox_test
