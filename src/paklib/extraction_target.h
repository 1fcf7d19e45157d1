// The directory extraction writes into. Each level below it is entered
// through a handle on the level above, never through a symbolic link: an
// entry whose way meets a link, a file where a directory must be, or the
// pack itself is refused, and nothing on the disk is replaced but ordinary
// files of the entry's own name.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_identity.h"
#include "paklib/open_file.h"
#include "paklib/read_window.h"

namespace paklib {

// What becomes of something already at an entry's name: an ordinary file
// is replaced; or anything there is a refusal, or is kept without a word.
enum class OldFiles { Replace, Refuse, Keep };

struct WriteResult {
  bool written = false;
  std::string refusal;  // why the entry was refused; empty when it was kept silently
};

class ExtractionTarget {
 public:
  // The base directory is used as the user named it, links included.
  ExtractionTarget(host_files::FileSystem& files, const std::string& base, core::FileIdentity pack,
                   OldFiles oldFiles = OldFiles::Replace);

  // Writes `size` bytes of `pack` from `position` to the file whose
  // directories and name are `levels` (at least one). Says whether it was
  // written, or why not. Failures of the disk throw.
  WriteResult Write(const std::vector<std::string_view>& levels, OpenFile& pack, uint64_t position, uint64_t size,
                    const std::function<void(uint64_t)>& progress);
  // The same for bytes made in memory (a picture converted on the way).
  WriteResult Write(const std::vector<std::string_view>& levels, std::span<const uint8_t> bytes);

 private:
  // The new, empty file at `levels`, or nothing with the result's refusal set.
  std::optional<OpenFile> Create(const std::vector<std::string_view>& levels, WriteResult& result);

  // The handle of the directory `levels[0..depth)`, made when missing, or
  // -1 with `refusal` set.
  int Directory(const std::vector<std::string_view>& levels, size_t depth, std::string& refusal);

  host_files::FileSystem& files_;
  std::string base_;
  core::FileIdentity pack_;
  OldFiles oldFiles_;
  std::map<std::string, OpenFile> directories_;  // by their path below the base ("" the base)
  // Small entries are written from bytes of the pack read ahead.
  std::optional<ReadWindow> window_;
  const OpenFile* windowOn_ = nullptr;
};

}  // namespace paklib
