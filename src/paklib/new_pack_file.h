// A new pack on its way to its name: written into a file without a name
// beside the target, it takes the name in one step only once it is
// complete and durable. Until then (and for good, when it is dropped
// unfinished) the target stays as it was.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pack_format.h"
#include "host_files/file_system.h"
#include "paklib/open_file.h"

namespace paklib {

// Fails (Io) when `path` is a symbolic link (a new pack is published by a
// rename, which would put a file in place of the link and leave the pack
// the link leads to as it was) or a FIFO, a device or a socket (a name
// that is no pack's).
void RequireReplaceable(host_files::FileSystem& files, const std::string& path);

class NewPackFile {
 public:
  // Fails as RequireReplaceable, (Io) when another program holds a lock on
  // the file it would replace (that file stays locked here until the new
  // one has its name; `callerHoldsTarget`: the caller holds it itself), or
  // when no nameless file can be made beside `path`.
  NewPackFile(host_files::FileSystem& files, const std::string& path, bool callerHoldsTarget = false);
  // For a dry run: fails as the constructor does on the file a new pack
  // would replace and on the folder it would be made in; makes nothing.
  static void CheckTarget(host_files::FileSystem& files, const std::string& path);

  // The file to write the entries' data into, behind the header.
  OpenFile& File() { return file_; }

  // Writes the directory at dirOffset and the header, then publishes. The
  // file must hold nothing behind where the directory ends.
  void Finish(const std::vector<core::PackEntry>& records, uint64_t dirOffset);
  // Keeps the permission bits of a file it replaces, makes the file durable
  // and gives it the name: for a file written whole through File() (a
  // zip-based pack).
  void Publish();

 private:
  host_files::FileSystem& files_;
  std::string path_;
  std::optional<OpenFile> held_;
  OpenFile file_;
};

}  // namespace paklib
