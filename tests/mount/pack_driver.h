// Drives a MountedPack in this process as the kernel would, by paths, and
// reads back what a pack file holds, for the mount's tests.
#pragma once
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/in_place_edit.h"
#include "mount/mounted_pack.h"
#include "program/pack_check.h"

namespace jox_test {

// A pack's entries as names and bytes, in directory order.
using PackFiles = std::vector<std::pair<std::string, std::string>>;

// What a pack file holds, or nullopt when it does not load or an entry's
// data lies outside it.
inline std::optional<PackFiles> FilesIn(const std::string& bytes) {
  const auto records = LoadRecords(bytes);
  if (!records) return std::nullopt;
  PackFiles files;
  for (const PackRecord& record : *records) {
    if (record.offset < 0 || record.size < 0 || static_cast<size_t>(record.offset) + record.size > bytes.size())
      return std::nullopt;
    files.emplace_back(record.name.substr(0, record.name.find('\0')),
                       bytes.substr(static_cast<size_t>(record.offset), static_cast<size_t>(record.size)));
  }
  return files;
}

// The directory behind every entry's data: the full-screen program can then
// change the pack in place.
inline bool DirectoryLast(const std::string& bytes) {
  const auto records = LoadRecords(bytes);
  if (!records) return false;
  std::vector<core::PackEntry> entries;
  for (const PackRecord& record : *records) entries.push_back({{}, record.offset, record.size});
  return core::InPlaceEditSparesData(static_cast<int32_t>(GetLe32(bytes, 4)), entries);
}

class PackDriver {
 public:
  explicit PackDriver(pack_mount::MountedPack& pack) : pack_(pack) {}

  // The node of a path ("a/b"), or 0.
  pack_mount::NodeId Find(const std::string& path) {
    pack_mount::NodeId at = pack_mount::kRootNode;
    for (const std::string& level : Levels(path))
      if (pack_.Lookup(at, level, at) != 0) return 0;
    return at;
  }

  // Writes the whole file as an editor does: open (made if missing,
  // emptied), one write per piece, close. Returns the first error.
  int Put(const std::string& path, const std::vector<std::string>& pieces) {
    pack_mount::NodeId id = Find(path);
    int error = 0;
    if (id == 0) error = pack_.Create(Find(Folder(path)), Name(path), id);
    if (error == 0) error = pack_.Open(id, true, true);
    if (error != 0) return error;
    uint64_t at = 0;
    for (const std::string& piece : pieces) {
      if (error == 0) error = pack_.Write(id, piece.data(), piece.size(), at);
      at += piece.size();
    }
    return Close(id, error);
  }

  // Writes bytes at a position of an existing file, then closes it.
  int Patch(const std::string& path, uint64_t at, const std::string& bytes) {
    const pack_mount::NodeId id = Find(path);
    int error = id == 0 ? ENOENT : pack_.Open(id, true, false);
    if (error != 0) return error;
    error = pack_.Write(id, bytes.data(), bytes.size(), at);
    return Close(id, error);
  }

  int Resize(const std::string& path, uint64_t size) {
    const pack_mount::NodeId id = Find(path);
    int error = id == 0 ? ENOENT : pack_.Open(id, true, false);
    if (error != 0) return error;
    error = pack_.Resize(id, size);
    return Close(id, error);
  }

  std::string Get(const std::string& path) {
    const pack_mount::NodeId id = Find(path);
    uint64_t at = 0;
    size_t length = 0;
    if (id == 0 || pack_.ReadPlace(id, 0, SIZE_MAX, at, length) != 0) return "<missing>";
    std::string bytes(length, '\0');
    if (length > 0 && ::pread(pack_.Descriptor(), bytes.data(), length, static_cast<off_t>(at)) != static_cast<ssize_t>(length))
      return "<unreadable>";
    return bytes;
  }

  int Rename(const std::string& from, const std::string& to) {
    return pack_.Rename(Find(Folder(from)), Name(from), Find(Folder(to)), Name(to), false);
  }
  int Unlink(const std::string& path) { return pack_.Unlink(Find(Folder(path)), Name(path)); }
  int MakeFolder(const std::string& path) {
    pack_mount::NodeId made = 0;
    return pack_.MakeFolder(Find(Folder(path)), Name(path), made);
  }
  int RemoveFolder(const std::string& path) { return pack_.RemoveFolder(Find(Folder(path)), Name(path)); }

 private:
  static std::vector<std::string> Levels(const std::string& path) {
    std::vector<std::string> levels;
    size_t start = 0;
    while (start <= path.size() && !path.empty()) {
      const size_t slash = path.find('/', start);
      levels.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    return levels;
  }
  static std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
  }
  static std::string Name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

  int Close(pack_mount::NodeId id, int error) {
    const int flushed = pack_.Flush(id);
    pack_.Release(id);
    return error != 0 ? error : flushed;
  }

  pack_mount::MountedPack& pack_;
};

}  // namespace jox_test
