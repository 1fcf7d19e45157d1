// The directory extraction writes into. Each level below it is entered
// through a handle on the level above, never through a symbolic link: an
// entry whose way meets a link, a file where a directory must be, or the
// pack itself is refused, and nothing on the disk is replaced but ordinary
// files of the entry's own name.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_identity.h"
#include "paklib/open_file.h"

namespace paklib {

class ExtractionTarget {
 public:
  // The base directory is used as the user named it, links included.
  ExtractionTarget(host_files::FileSystem& files, const std::string& base, core::FileIdentity pack);

  // Writes `size` bytes of `pack` from `position` to the file whose
  // directories and name are `levels` (at least one). Returns why the entry
  // was refused, or "" once it is written. Failures of the disk throw.
  std::string Write(const std::vector<std::string_view>& levels, OpenFile& pack, uint64_t position, uint64_t size,
                    const std::function<void(uint64_t)>& progress);

 private:
  // The handle of the directory `levels[0..depth)`, made when missing, or
  // -1 with `refusal` set.
  int Directory(const std::vector<std::string_view>& levels, size_t depth, std::string& refusal);

  host_files::FileSystem& files_;
  std::string base_;
  core::FileIdentity pack_;
  std::map<std::string, OpenFile> directories_;  // by their path below the base ("" the base)
};

}  // namespace paklib
