// What the host says of FUSE and of mount points: whether a mount can be
// made at all, a mount point left dead by a killed program, the pack a
// mount of ours serves, and the program that serves it.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace pack_mount {

// The file system type our mounts have in the mount table.
inline constexpr char kMountType[] = "fuse.jox-pak";

// Why no FUSE mount can be made here, or "" when one can: `device` (the
// FUSE device) missing or not open for reading and writing, or, for a user
// other than root, no fusermount3 on `searchPath` (a PATH value).
std::string FuseUnavailable(const std::string& device, bool root, const std::string& searchPath);

// The program to run for fusermount3 on `searchPath`, or "".
std::string FindProgram(const std::string& name, const std::string& searchPath);

// Fails (Io) naming `directory` and the command that clears it when a
// mount whose program has ended is still there; (Usage) when it is no
// folder.
void RequireLiveFolder(const std::string& directory);

// An absolute path for `path` with no link in it (a dead mount point is
// never looked into, only the links that lead to it read).
std::string AbsolutePath(const std::string& path);

struct MountEntry {
  std::string source;  // the pack, for our mounts
  std::string type;
  std::string point;
};

// The mount at `point` (an absolute path) in this process's mount table.
std::optional<MountEntry> FindMount(const std::string& point);

// The root's extended attribute that names the process serving a mount.
inline constexpr char kServerAttribute[] = "user.jox-pak.server";

// The process serving the live mount at `point`, or nullopt.
std::optional<pid_t> ServerOf(const std::string& point);

}  // namespace pack_mount
