// File systems for jox-pak's failure tests: one that forwards every call to
// the host's after asking Before(call), one that fails the n-th call, and
// one that loses power after the n-th call.
#pragma once
#include <cerrno>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "jox_pak/file_system.h"
#include "support/crash_model.h"
#include "support/files.h"

namespace jox_test {

class ForwardingFiles : public jox_pak::FileSystem {
 public:
  explicit ForwardingFiles(bool anonymousFiles = true) : inner_(jox_pak::MakeHostFileSystem(anonymousFiles)) {}

  int OpenRead(const std::string& path, int& fd) override { return Call(jox_pak::FileCall::Open, [&] { return inner_->OpenRead(path, fd); }); }
  int OpenReadWrite(const std::string& path, int& fd) override {
    return Call(jox_pak::FileCall::Open, [&] { return inner_->OpenReadWrite(path, fd); });
  }
  int CreateTemporary(const std::string& directory, int& fd) override {
    return Call(jox_pak::FileCall::CreateTemporary, [&] { return inner_->CreateTemporary(directory, fd); });
  }
  int Publish(int fd, const std::string& path) override {
    return Call(jox_pak::FileCall::Publish, [&] { return inner_->Publish(fd, path); });
  }
  int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) override {
    done = 0;
    return Call(jox_pak::FileCall::Read, [&] { return inner_->ReadAt(fd, buffer, count, position, done); });
  }
  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    done = 0;
    return Call(jox_pak::FileCall::Write, [&] { return inner_->WriteAt(fd, buffer, count, position, done); });
  }
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    done = 0;
    return Call(jox_pak::FileCall::Copy, [&] { return inner_->CopyAt(from, fromPosition, to, toPosition, count, done); });
  }
  // The disk is not asked to sync: what is durable is the crash model's
  // to say, and a loaded disk would only slow the tests down.
  int Sync(int) override { return Call(jox_pak::FileCall::Sync, [] { return 0; }); }
  int Truncate(int fd, uint64_t length) override {
    return Call(jox_pak::FileCall::Truncate, [&] { return inner_->Truncate(fd, length); });
  }
  int SetMode(int fd, uint32_t mode) override {
    return Call(jox_pak::FileCall::SetMode, [&] { return inner_->SetMode(fd, mode); });
  }
  int Lock(int fd) override { return Call(jox_pak::FileCall::Lock, [&] { return inner_->Lock(fd); }); }
  int StatHandle(int fd, jox_pak::FileInfo& info) override {
    return Call(jox_pak::FileCall::Stat, [&] { return inner_->StatHandle(fd, info); });
  }
  int Stat(const std::string& path, bool follow, jox_pak::FileInfo& info) override {
    return Call(jox_pak::FileCall::Stat, [&] { return inner_->Stat(path, follow, info); });
  }
  // A close always releases the descriptor, as the real one does.
  int Close(int fd) override {
    const int error = Before(jox_pak::FileCall::Close);
    const int closed = inner_->Close(fd);
    return error != 0 ? error : closed;
  }
  int OpenDirectory(const std::string& path, int& fd) override {
    return Call(jox_pak::FileCall::Open, [&] { return inner_->OpenDirectory(path, fd); });
  }
  int OpenDirectoryAt(int directory, const std::string& name, int& fd) override {
    return Call(jox_pak::FileCall::Open, [&] { return inner_->OpenDirectoryAt(directory, name, fd); });
  }
  int MakeDirectoryAt(int directory, const std::string& name) override {
    return Call(jox_pak::FileCall::MakeDirectory, [&] { return inner_->MakeDirectoryAt(directory, name); });
  }
  int CreateFileAt(int directory, const std::string& name, int& fd) override {
    return Call(jox_pak::FileCall::Open, [&] { return inner_->CreateFileAt(directory, name, fd); });
  }
  int RemoveAt(int directory, const std::string& name) override {
    return Call(jox_pak::FileCall::Remove, [&] { return inner_->RemoveAt(directory, name); });
  }
  int StatAt(int directory, const std::string& name, jox_pak::FileInfo& info) override {
    return Call(jox_pak::FileCall::Stat, [&] { return inner_->StatAt(directory, name, info); });
  }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return Call(jox_pak::FileCall::Stat, [&] { return inner_->ListDirectory(path, names); });
  }

 protected:
  // 0 lets the call through; an errno fails it without reaching the host.
  virtual int Before(jox_pak::FileCall) { return 0; }
  jox_pak::FileSystem& Inner() { return *inner_; }

 private:
  template <typename Forward>
  int Call(jox_pak::FileCall call, Forward forward) {
    if (const int error = Before(call); error != 0) return error;
    return forward();
  }

  std::unique_ptr<jox_pak::FileSystem> inner_;
};

// The n-th call (1-based, of any kind) from now on fails with `error`.
class FailingFiles final : public ForwardingFiles {
 public:
  using ForwardingFiles::ForwardingFiles;
  void FailCall(size_t n, int error = EIO) {
    remaining_ = n;
    error_ = error;
    failed_ = false;
  }
  bool Failed() const { return failed_; }
  // The kind of call that failed.
  jox_pak::FileCall FailedCall() const { return failedCall_; }

 protected:
  int Before(jox_pak::FileCall call) override {
    if (failed_ || remaining_ == 0 || --remaining_ != 0) return 0;
    failed_ = true;
    failedCall_ = call;
    return error_;
  }

 private:
  size_t remaining_ = 0;
  int error_ = EIO;
  bool failed_ = false;
  jox_pak::FileCall failedCall_ = jox_pak::FileCall::Open;
};

// Loses power after the n-th call: every later call fails with EIO and
// reaches no file. Restore() then puts each file that was written back as
// it was at its last fsync (a published file under its new name, as it was
// when published), plus what one outcome of the crash model
// (support/crash_model.h) keeps of the writes and truncations made since.
class CrashingFiles final : public ForwardingFiles {
 public:
  void CrashAfter(size_t n) { log_.CrashAfter(n); }
  bool Crashed() const { return log_.Crashed(); }
  size_t LateChanges() const { return log_.LateChanges(); }
  std::vector<CrashOutcome> Outcomes() const { return log_.Outcomes(); }

  void Restore(const CrashOutcome& outcome = {}) const {
    log_.Restore(outcome, [this](int id, const std::optional<std::string>& bytes) {
      for (const auto& [path, named] : names_)
        if (named == id && bytes) WriteFileBytes(path, *bytes);
    });
  }

  int OpenReadWrite(const std::string& path, int& fd) override {
    const int error = ForwardingFiles::OpenReadWrite(path, fd);
    if (error == 0) Track(fd, path);
    return error;
  }
  int CreateTemporary(const std::string& directory, int& fd) override {
    const int error = ForwardingFiles::CreateTemporary(directory, fd);
    if (error == 0) Track(fd, "");
    return error;
  }
  int Publish(int fd, const std::string& path) override {
    const int error = ForwardingFiles::Publish(fd, path);
    if (error == 0 && open_.count(fd)) names_[path] = open_[fd];
    return error;
  }
  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    const int error = ForwardingFiles::WriteAt(fd, buffer, count, position, done);
    if (done > 0 && open_.count(fd))
      log_.Late(open_[fd], {position, std::string(static_cast<const char*>(buffer), done), false});
    return error;
  }
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    const int error = ForwardingFiles::CopyAt(from, fromPosition, to, toPosition, count, done);
    if (done > 0 && open_.count(to)) {
      std::string bytes(done, '\0');
      size_t got = 0;
      Inner().ReadAt(to, bytes.data(), done, toPosition, got);
      log_.Late(open_[to], {toPosition, bytes, false});
    }
    return error;
  }
  int Truncate(int fd, uint64_t length) override {
    const int error = ForwardingFiles::Truncate(fd, length);
    if (error == 0 && open_.count(fd)) log_.Late(open_[fd], {length, {}, true});
    return error;
  }
  int Sync(int fd) override {
    const int error = ForwardingFiles::Sync(fd);
    if (error == 0 && open_.count(fd)) log_.Durable(open_[fd], Contents(fd));
    return error;
  }
  int Close(int fd) override {
    open_.erase(fd);
    return ForwardingFiles::Close(fd);
  }

 protected:
  int Before(jox_pak::FileCall) override { return log_.Call() ? 0 : EIO; }

 private:
  void Track(int fd, const std::string& path) {
    const int id = nextId_++;
    log_.Durable(id, Contents(fd));
    open_[fd] = id;
    if (!path.empty() && !names_.count(path)) names_[path] = id;
  }

  std::string Contents(int fd) {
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
  std::map<int, int> open_;           // descriptor -> file
  std::map<std::string, int> names_;  // the file each written name holds
};

}  // namespace jox_test
