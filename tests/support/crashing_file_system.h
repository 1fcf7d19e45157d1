// A host file system that loses power: after the n-th host call the run is
// stopped (every later call fails with EIO and reaches no file). Restore()
// then puts every file the run wrote back as it was at its last sync (as
// first opened, if never synced; a published file under its new name, as
// it was when published), plus what one outcome of the crash model
// (support/crash_model.h) keeps of the writes and truncations issued since.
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

#include "support/crash_model.h"
#include "support/files.h"
#include "support/forwarding_file_system.h"

namespace jox_test {

class CrashingFileSystem final : public ForwardingFileSystem {
 public:
  explicit CrashingFileSystem(std::shared_ptr<host_files::FileSystem> inner = host_files::MakePosixFileSystem())
      : ForwardingFileSystem(std::move(inner), DiskSyncs::Skipped) {}

  // The run stops after the n-th (1-based) host call from now; 0: never.
  void CrashAfter(size_t n) { log_.CrashAfter(n); }
  bool Crashed() const { return log_.Crashed(); }
  // Writes and truncations not yet made durable, of all files together.
  size_t LateChanges() const { return log_.LateChanges(); }
  // What a crash now may leave of them.
  std::vector<CrashOutcome> Outcomes() const { return log_.Outcomes(); }

  // Puts each file back as `outcome` leaves it. Call once the run is gone.
  void Restore(const CrashOutcome& outcome = {}) const {
    log_.Restore(outcome, [this](int id, const std::optional<std::string>& bytes) {
      for (const auto& [path, named] : names_) {
        if (named != id) continue;
        std::error_code ignored;
        if (bytes)
          WriteFileBytes(path, *bytes);
        else
          std::filesystem::remove(path, ignored);
      }
    });
  }

  int Open(const std::string& path, host_files::OpenMode how, int& fd) override {
    // Files opened for reading only lose nothing. Taken before a create
    // empties the file.
    const bool writes = how != host_files::OpenMode::Read;
    if (writes && !Crashed() && !names_.count(path)) {
      names_[path] = nextId_;
      log_.Durable(nextId_++, FileAt(path));
    }
    const int error = ForwardingFileSystem::Open(path, how, fd);
    if (error == 0 && writes) {
      open_[fd] = {names_[path], path, 0};
      if (how == host_files::OpenMode::Create) log_.Late(names_[path], {0, {}, true});
    }
    return error;
  }
  int CreateTemporary(const std::string& directory, int& fd) override {
    const int error = ForwardingFileSystem::CreateTemporary(directory, fd);
    if (error == 0) {
      open_[fd] = {nextId_, "", 0};
      log_.Durable(nextId_++, std::string());
    }
    return error;
  }
  int Publish(int fd, const std::string& path) override {
    const int error = ForwardingFileSystem::Publish(fd, path);
    if (error == 0 && open_.count(fd)) names_[path] = open_[fd].id;
    return error;
  }

  int Read(int fd, void* buffer, size_t count, size_t& done) override {
    const int error = ForwardingFileSystem::Read(fd, buffer, count, done);
    if (auto it = open_.find(fd); it != open_.end()) it->second.position += done;
    return error;
  }
  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    const int error = ForwardingFileSystem::Write(fd, buffer, count, done);
    if (auto it = open_.find(fd); done > 0 && it != open_.end()) {
      log_.Late(it->second.id, {it->second.position, std::string(static_cast<const char*>(buffer), done), false});
      it->second.position += done;
    }
    return error;
  }
  int Seek(int fd, uint64_t position) override {
    const int error = ForwardingFileSystem::Seek(fd, position);
    if (auto it = open_.find(fd); error == 0 && it != open_.end()) it->second.position = position;
    return error;
  }
  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    const int error = ForwardingFileSystem::WriteAt(fd, buffer, count, position, done);
    if (auto it = open_.find(fd); done > 0 && it != open_.end())
      log_.Late(it->second.id, {position, std::string(static_cast<const char*>(buffer), done), false});
    return error;
  }
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    const int error = ForwardingFileSystem::CopyAt(from, fromPosition, to, toPosition, count, done);
    if (auto it = open_.find(to); done > 0 && it != open_.end()) {
      std::string bytes(done, '\0');
      size_t got = 0;
      Inner().ReadAt(to, bytes.data(), done, toPosition, got);
      log_.Late(it->second.id, {toPosition, bytes, false});
    }
    return error;
  }
  int Truncate(int fd, uint64_t length) override {
    const int error = ForwardingFileSystem::Truncate(fd, length);
    if (auto it = open_.find(fd); error == 0 && it != open_.end()) log_.Late(it->second.id, {length, {}, true});
    return error;
  }
  int Sync(int fd) override {
    const int error = ForwardingFileSystem::Sync(fd);
    if (auto it = open_.find(fd); error == 0 && it != open_.end())
      log_.Durable(it->second.id, it->second.path.empty() ? FileOf(fd) : FileAt(it->second.path));
    return error;
  }
  int Close(int fd) override {
    open_.erase(fd);
    return ForwardingFileSystem::Close(fd);
  }

 protected:
  int Before(Call) override { return log_.Call() ? 0 : EIO; }

 private:
  struct OpenFile {
    int id;
    std::string path;  // empty for a temporary file
    uint64_t position;
  };

  static std::optional<std::string> FileAt(const std::string& path) {
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
    return ReadFileBytes(path);
  }

  std::string FileOf(int fd) {
    std::string bytes;
    char buffer[65536];
    for (uint64_t at = 0;;) {
      size_t got = 0;
      if (Inner().ReadAt(fd, buffer, sizeof buffer, at, got) != 0 || got == 0) break;
      bytes.append(buffer, got);
      at += got;
    }
    return bytes;
  }

  CrashLog<int> log_;                 // every file written, by id
  int nextId_ = 0;
  std::map<int, OpenFile> open_;      // descriptor -> file
  std::map<std::string, int> names_;  // the file each written name holds
};

}  // namespace jox_test
