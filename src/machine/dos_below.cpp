// The DOS calls for names that come from a pack (dos_file_system.h): resolved
// from the held-open current directory, following no link.
#include <algorithm>
#include <cerrno>
#include <span>

#include "core/levels.h"
#include "core/cp437.h"
#include "machine/dos_errors.h"
#include "machine/dos_file_system.h"
#include "machine/dos_path.h"

namespace machine {
namespace {

// Host errors of a name below the current directory: a link in the way is
// refused, a file or a missing directory on the way is no path.
uint16_t BelowError(int hostError) {
  switch (hostError) {
    case ELOOP: return kDosAccessDenied;
    case ENOENT:
    case ENOTDIR: return kDosPathNotFound;
    default: return DosErrorFromHost(hostError, kDosAccessDenied);
  }
}

}  // namespace

void DosFileSystem::ReleaseCurrent() {
  if (currentFd_ >= 0) host_->Close(currentFd_);
  currentFd_ = -1;
  madeBelow_.clear();
}

bool DosFileSystem::KnownDirectory(const HostLevels& levels) const {
  if (currentFd_ < 0 || levels.size() < current_.size() || !std::equal(current_.begin(), current_.end(), levels.begin()))
    return false;
  return levels.size() == current_.size() ||
         madeBelow_.contains(std::span<const std::string>(levels).subspan(current_.size()));
}

int DosFileSystem::StatFollowing(const HostLevels& levels, host_files::FileInfo& info) {
  if (currentFd_ < 0 || levels.size() <= current_.size() || !std::equal(current_.begin(), current_.end(), levels.begin()))
    return host_->Stat(HostPathOf(levels), true, info);
  std::string relative;
  for (size_t i = current_.size(); i < levels.size(); ++i) (relative += levels[i]) += '/';
  relative.pop_back();
  return host_->StatFrom(currentFd_, relative, info);
}

uint16_t DosFileSystem::HeldCurrent(int& fd) {
  if (currentFd_ < 0 && host_->OpenDirectory(HostPathOf(current_), currentFd_) != 0) {
    currentFd_ = -1;
    return kDosPathNotFound;
  }
  fd = currentFd_;
  return 0;
}

uint16_t DosFileSystem::LevelsBelow(std::string_view name, std::vector<std::string>& levels) const {
  levels.clear();
  name = name.substr(0, name.find('\0'));
  if (name.empty()) return kDosFileNotFound;
  if ((name.size() >= 2 && name[1] == ':') || core::IsLevelSeparator(name[0])) return kDosAccessDenied;
  bool above = false;
  core::ForEachLevel(name, core::IsLevelSeparator, [&](std::string_view level) {
    if (level == "..") above = true;
    if (!level.empty() && level != ".") levels.push_back(core::Cp437ToUtf8(level));
  });
  if (above) return kDosAccessDenied;
  return levels.empty() ? kDosFileNotFound : 0;
}

uint16_t DosFileSystem::CreateBelow(std::string_view name, uint16_t& handle) {
  handle = 0;
  std::vector<std::string> levels;
  if (uint16_t error = LevelsBelow(name, levels)) return error;
  int at = -1;
  if (uint16_t error = HeldCurrent(at)) return error;
  // A new name takes one call. A file of that name is replaced as a name:
  // a new file takes its place at close, so that nothing is written
  // through another name of it (a hard link elsewhere) and it gets the
  // mode of a new file.
  int fd = -1;
  host_files::FileInfo info;
  int error = host_->OpenBelow(at, levels, host_files::OpenMode::CreateNew, fd, info);
  const bool replaces = error == EEXIST;
  if (replaces) {
    if (const int there = host_->StatBelow(at, levels, info)) return BelowError(there);
    if (info.kind != host_files::FileKind::File) return kDosAccessDenied;
    if (IsOpen(info)) return kDosSharingViolation;
    if (!info.OwnerCanWrite()) return kDosAccessDenied;
    error = host_->CreateReplacementBelow(at, levels, fd, info);
  }
  if (error != 0) return BelowError(error);
  HostLevels path = current_;
  path.insert(path.end(), levels.begin(), levels.end());
  const uint16_t adopted = Adopt(fd, HostPathOf(path), true, true, info, handle, true);
  if (adopted == 0 && replaces) handles_[handle]->PutInPlaceAtClose();
  return adopted;
}

uint16_t DosFileSystem::MakeDirectoryBelow(std::string_view name) {
  std::vector<std::string> levels;
  if (uint16_t error = LevelsBelow(name, levels)) return error == kDosFileNotFound ? kDosPathNotFound : error;
  if (madeBelow_.contains(levels)) return 0;
  int at = -1;
  if (uint16_t error = HeldCurrent(at)) return error;
  const int error = host_->MakeDirectoryBelow(at, levels);
  if (error != 0 && error != EEXIST) return BelowError(error);
  if (error == EEXIST) {
    host_files::FileInfo info;
    const int there = host_->StatBelow(at, levels, info);
    if (there != 0) return BelowError(there);
    if (info.kind != host_files::FileKind::Directory) return kDosAccessDenied;
  }
  madeBelow_.insert(std::move(levels));
  return 0;
}

}  // namespace machine
