// jox-pak's file system for a fuzzed run: the host's, but a call that would
// create or change a file outside the run's directory, or a name below an
// open directory that is more than one level, stops the process at once.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "jox_pak/file_system.h"

namespace jox_fuzz {

class ConfinedPakFiles final : public jox_pak::FileSystem {
 public:
  explicit ConfinedPakFiles(std::string root) : inner_(jox_pak::MakeHostFileSystem()), root_(std::move(root)) {}

  int OpenRead(const std::string& path, int& fd) override { return inner_->OpenRead(path, fd); }
  int OpenReadWrite(const std::string& path, int& fd) override;
  int CreateTemporary(const std::string& directory, int& fd) override;
  int Publish(int fd, const std::string& path) override;
  int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) override {
    return inner_->ReadAt(fd, buffer, count, position, done);
  }
  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    return inner_->WriteAt(fd, buffer, count, position, done);
  }
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    return inner_->CopyAt(from, fromPosition, to, toPosition, count, done);
  }
  int Sync(int fd) override { return inner_->Sync(fd); }
  int Truncate(int fd, uint64_t length) override { return inner_->Truncate(fd, length); }
  int SetMode(int fd, uint32_t mode) override { return inner_->SetMode(fd, mode); }
  int Lock(int fd) override { return inner_->Lock(fd); }
  int StatHandle(int fd, jox_pak::FileInfo& info) override { return inner_->StatHandle(fd, info); }
  int Stat(const std::string& path, bool follow, jox_pak::FileInfo& info) override {
    return inner_->Stat(path, follow, info);
  }
  int Close(int fd) override { return inner_->Close(fd); }
  int OpenDirectory(const std::string& path, int& fd) override { return inner_->OpenDirectory(path, fd); }
  int OpenDirectoryAt(int directory, const std::string& name, int& fd) override;
  int MakeDirectoryAt(int directory, const std::string& name) override;
  int CreateFileAt(int directory, const std::string& name, int& fd) override;
  int RemoveAt(int directory, const std::string& name) override;
  int StatAt(int directory, const std::string& name, jox_pak::FileInfo& info) override {
    return inner_->StatAt(directory, name, info);
  }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return inner_->ListDirectory(path, names);
  }

 private:
  void CheckPath(const std::string& path, const char* call) const;
  static void CheckLevel(const std::string& name, const char* call);

  std::unique_ptr<jox_pak::FileSystem> inner_;
  std::string root_;
};

}  // namespace jox_fuzz
