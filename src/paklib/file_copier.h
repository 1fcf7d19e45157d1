// Copies files into a pack being written, as create and add do, at the
// least cost a file: each file is opened from its folder, which stays open
// for the files after it, and nothing more is asked of it (its size was
// taken when the inputs were gathered); files of at most kGathered bytes
// are read into one buffer and written into the pack together, larger ones
// are copied by the kernel.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "paklib/open_file.h"

namespace paklib {

class FileCopier {
 public:
  static constexpr uint64_t kGathered = 64 * 1024;

  // `progress` is told the bytes of each file or piece as it is read.
  FileCopier(OpenFile& to, std::function<void(uint64_t)> progress) : to_(to), progress_(std::move(progress)) {}

  // Copies `size` bytes of the file at `path` from `position` on to `at`
  // of the pack, or `bytes` where they were read before; what was gathered
  // may be written only at the next call or at Finish. Fails naming the
  // file that cannot be read, or that ends before the size measured.
  void Copy(const std::string& path, uint64_t position, uint64_t size, uint64_t at,
            const std::string* bytes = nullptr);
  // Writes what is still gathered.
  void Finish();

 private:
  OpenFile Open(const std::string& path, bool sequential);

  OpenFile& to_;
  std::function<void(uint64_t)> progress_;
  std::string folderPath_;
  std::optional<OpenFile> folder_;
  std::vector<unsigned char> gathered_;
  uint64_t gatheredAt_ = 0;
};

}  // namespace paklib
