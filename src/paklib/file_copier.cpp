/*
 * Turns a run of small copies into few writes. Copy gathers small files in a buffer that stands
 * for one unbroken stretch of the pack, and writes it out itself before anything that would break
 * the stretch. The caller must end with Finish, since no destructor writes the last batch.
 */
#include "paklib/file_copier.h"

#include "paklib/failure.h"

namespace paklib {
namespace {

// The buffer is written once it holds this much.
constexpr size_t kBatch = 1 << 20;
// Files this large are read with a larger readahead.
constexpr uint64_t kLarge = 1 << 20;

}  // namespace

OpenFile FileCopier::Open(const std::string& path, bool sequential) {
  host_files::FileSystem& files = to_.Files();
  const std::string folder = host_files::DirectoryOf(path);
  if (!folder_ || folder != folderPath_) {
    // Emptied before the new folder is opened, so after a failed open the next call tries again.
    folder_.reset();
    int fd = -1;
    if (const int error = files.OpenDirectory(folder, fd); error != 0) FailIo(folder, "cannot open the folder", error);
    folder_.emplace(files, fd, folder);
    folderPath_ = folder;
  }
  // Without a slash, npos + 1 wraps to 0 and the whole path is the leaf.
  const std::string leaf = path.substr(path.find_last_of('/') + 1);
  int fd = -1;
  if (const int error = files.OpenFrom(folder_->Descriptor(), leaf, sequential, fd); error != 0)
    FailIo(path, "cannot open", error);
  return OpenFile::Measured(files, fd, path);
}

void FileCopier::Copy(const std::string& path, uint64_t position, uint64_t size, uint64_t at,
                      const std::string* bytes) {
  if (size == 0) return;
  // With 100 bytes gathered for position 4096, only a small file bound for 4196 may join them.
  if (!gathered_.empty() && (size > kGathered || at != gatheredAt_ + gathered_.size())) Finish();
  // Bytes whose length differs from `size` are passed over and the file is read instead.
  if (bytes && bytes->size() == size && size <= kGathered) {
    if (gathered_.empty()) gatheredAt_ = at;
    gathered_.insert(gathered_.end(), bytes->begin(), bytes->end());
    if (progress_) progress_(size);
    if (gathered_.size() >= kBatch) Finish();
    return;
  }
  OpenFile from = Open(path, size >= kLarge);
  if (size > kGathered) {
    to_.CopyFrom(from, position, at, size, progress_);
    return;
  }
  if (gathered_.empty()) gatheredAt_ = at;
  const size_t start = gathered_.size();
  gathered_.resize(start + static_cast<size_t>(size));
  from.ReadExact(gathered_.data() + start, static_cast<size_t>(size), position);
  if (progress_) progress_(size);
  if (gathered_.size() >= kBatch) Finish();
}

void FileCopier::Finish() {
  if (gathered_.empty()) return;
  to_.WriteAll(gathered_.data(), gathered_.size(), gatheredAt_);
  gathered_.clear();
}

}  // namespace paklib
