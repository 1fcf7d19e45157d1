/*
 * Each method names its HostCall kind to Before() and, on 0, hands its arguments unchanged to the
 * wrapped file system. Both sides answer with 0 or an errno, so a caller cannot tell a refusal
 * from a failure of the host. Before() runs ahead of the inner call, so a derived class that
 * counts in it also counts calls that then fail. The only state used here is the inner file
 * system, and results come back through the caller's own references.
 */
#include "machine/dos_host_calls.h"

namespace machine {

int ForwardingFileSystem::Open(const std::string& path, HostOpen how, int& fd) {
  // A refused open leaves fd as the caller had it; nothing was opened, so there is nothing to
  // close.
  if (int error = Before(HostCall::Open)) return error;
  return inner_->Open(path, how, fd);
}

int ForwardingFileSystem::Read(int fd, void* buffer, size_t count, size_t& done) {
  // Zeroed first, because a refusal returns before the inner file system can set it, and the
  // caller could otherwise take a stale count for bytes read.
  done = 0;
  if (int error = Before(HostCall::Read)) return error;
  return inner_->Read(fd, buffer, count, done);
}

int ForwardingFileSystem::Write(int fd, const void* buffer, size_t count, size_t& done) {
  done = 0;
  if (int error = Before(HostCall::Write)) return error;
  return inner_->Write(fd, buffer, count, done);
}

int ForwardingFileSystem::Seek(int fd, uint64_t position) {
  if (int error = Before(HostCall::Seek)) return error;
  return inner_->Seek(fd, position);
}

int ForwardingFileSystem::Truncate(int fd, uint64_t length) {
  if (int error = Before(HostCall::Truncate)) return error;
  return inner_->Truncate(fd, length);
}

int ForwardingFileSystem::Close(int fd) {
  int error = Before(HostCall::Close);
  int closed = inner_->Close(fd);
  // An error from Before() wins over the one from the inner close: with 5 and 0 the caller gets 5,
  // with 0 and 28 it gets 28.
  return error ? error : closed;
}

int ForwardingFileSystem::Sync(int fd) {
  if (int error = Before(HostCall::Sync)) return error;
  return inner_->Sync(fd);
}

int ForwardingFileSystem::StatHandle(int fd, HostFileInfo& info) {
  if (int error = Before(HostCall::StatHandle)) return error;
  return inner_->StatHandle(fd, info);
}

int ForwardingFileSystem::Lock(int fd, bool exclusive) {
  if (int error = Before(HostCall::Lock)) return error;
  return inner_->Lock(fd, exclusive);
}

int ForwardingFileSystem::OpenDirectory(const std::string& path, int& fd) {
  if (int error = Before(HostCall::OpenDirectory)) return error;
  return inner_->OpenDirectory(path, fd);
}

int ForwardingFileSystem::OpenBelow(int at, const std::vector<std::string>& levels, HostOpen how, int& fd,
                                    HostFileInfo& info) {
  if (int error = Before(HostCall::OpenBelow)) return error;
  return inner_->OpenBelow(at, levels, how, fd, info);
}

int ForwardingFileSystem::MakeDirectoryBelow(int at, const std::vector<std::string>& levels) {
  if (int error = Before(HostCall::MakeDirectoryBelow)) return error;
  return inner_->MakeDirectoryBelow(at, levels);
}

int ForwardingFileSystem::StatBelow(int at, const std::vector<std::string>& levels, HostFileInfo& info) {
  if (int error = Before(HostCall::StatBelow)) return error;
  return inner_->StatBelow(at, levels, info);
}

int ForwardingFileSystem::Stat(const std::string& path, HostFileInfo& info) {
  if (int error = Before(HostCall::Stat)) return error;
  return inner_->Stat(path, info);
}

int ForwardingFileSystem::StatFrom(int at, const std::string& relative, HostFileInfo& info) {
  if (int error = Before(HostCall::Stat)) return error;
  return inner_->StatFrom(at, relative, info);
}

int ForwardingFileSystem::MakeDirectory(const std::string& path) {
  if (int error = Before(HostCall::MakeDirectory)) return error;
  return inner_->MakeDirectory(path);
}

int ForwardingFileSystem::Rename(const std::string& from, const std::string& to) {
  // A refusal here means the name is unchanged. An error from the inner rename need not: the real
  // one also syncs the target's directory and can fail after the rename took effect.
  if (int error = Before(HostCall::Rename)) return error;
  return inner_->Rename(from, to);
}

int ForwardingFileSystem::Remove(const std::string& path) {
  if (int error = Before(HostCall::Remove)) return error;
  return inner_->Remove(path);
}

int ForwardingFileSystem::FreeSpace(const std::string& path, uint64_t& bytes) {
  if (int error = Before(HostCall::FreeSpace)) return error;
  return inner_->FreeSpace(path, bytes);
}

int ForwardingFileSystem::WorkingDirectory(std::string& path) {
  if (int error = Before(HostCall::WorkingDirectory)) return error;
  return inner_->WorkingDirectory(path);
}

int ForwardingFileSystem::ExecutablePath(std::string& path) {
  if (int error = Before(HostCall::ExecutablePath)) return error;
  return inner_->ExecutablePath(path);
}

}  // namespace machine
