// Which file on which device: the host's device and inode numbers. Two names,
// or a name and an open handle, mean one file exactly when their identities
// agree, however the file was reached (another spelling, "..", a hard link or
// a symbolic link). Both programs ask "is this the open pack?" through it.
#pragma once
#include <cstdint>

namespace core {

struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  friend constexpr bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether `file` is the pack the program has open (`pack`, the identity of
// its handle): one comparison, so every command asks it the same way.
constexpr bool IsOpenPack(const FileIdentity& file, const FileIdentity& pack) { return file == pack; }

}  // namespace core
