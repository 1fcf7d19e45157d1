/*
 * Asks the host about FUSE, paths and mounts through system calls and /proc, and keeps no state
 * from one call to the next. A mount point should go through AbsolutePath before it reaches
 * FindMount, which compares it as text with the mount table. What is merely absent comes back as
 * an empty string or nullopt, while a path that cannot be resolved or a folder that cannot be
 * mounted on is thrown as a Failure.
 */
#include "mount/mount_points.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "paklib/failure.h"

namespace pack_mount {
namespace {

using paklib::ExitCode;
using paklib::Failure;

// The mount table writes a blank, tab, newline and '\' as \NNN.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // Three octal digits must follow. The size test makes sure of three characters, and the search
    // must find its first other character at i + 4 or later, where npos counts as later. So a\040b
    // becomes "a b", and a '\' near the field's end is copied as it is.
    const bool octal = i + 3 < field.size() && field.find_first_not_of("01234567", i + 1) >= i + 4;
    if (field[i] == '\\' && octal) {
      out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

// The folders' links resolved, the last level as it is.
std::string FoldersResolved(const std::string& path) {
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  // Only "/" itself still ends in a slash here. "/mnt/packs/" gives the folder "/mnt" and the last
  // level "packs", "data" gives "." and "data", and "/" gives "/" and an empty last level.
  const size_t slash = trimmed.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
  const std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) paklib::FailIo(path, "cannot find its folder", errno);
  std::string absolute = resolved;
  std::free(resolved);
  if (last.empty() || last == ".") return absolute;
  // The folder has no links left, so cutting its last level gives the real parent: "/a/b/.."
  // becomes "/a", and the parent of "/" stays "/".
  if (last == "..") {
    const size_t up = absolute.find_last_of('/');
    return up == 0 ? "/" : absolute.substr(0, up);
  }
  return absolute == "/" ? "/" + last : absolute + "/" + last;
}

}  // namespace

std::string FindProgram(const std::string& name, const std::string& searchPath) {
  std::istringstream folders(searchPath);
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty element between two colons stands for the current folder.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string FuseUnavailable(const std::string& device, bool root, const std::string& searchPath) {
  const int fd = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, as building the messages may change errno.
    const int error = errno;
    if (error == ENOENT || error == ENXIO || error == ENODEV)
      return "FUSE is missing: there is no " + device +
             " (load the kernel's fuse module, or give a container the device)";
    if (error == EACCES || error == EPERM)
      return "FUSE is not allowed: no permission to open " + device + " for reading and writing";
    return "FUSE is missing: cannot open " + device + ": " + std::strerror(error);
  }
  ::close(fd);
  if (!root && FindProgram("fusermount3", searchPath).empty())
    return "FUSE is missing: fusermount3, which mounts for users other than root, is not installed (Debian's fuse3 "
           "package)";
  return "";
}

std::string AbsolutePath(const std::string& path) {
  std::string absolute = FoldersResolved(path);
  // The last level's links are read, never the folder they lead to: the
  // kernel mounts on that folder, and a dead mount there answers nothing.
  for (int links = 0; links < 40; ++links) {
    std::vector<char> target(PATH_MAX);
    const ssize_t length = ::readlink(absolute.c_str(), target.data(), target.size());
    // readlink fails on anything that is not a link, which is the usual way out. A target that
    // fills the whole buffer may have been cut short, so it is not followed.
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) break;
    const std::string to(target.data(), static_cast<size_t>(length));
    // A relative target starts at the link's own folder: "/mnt/now" leading to "packs/a" becomes
    // "/mnt/packs/a".
    absolute = FoldersResolved(to.front() == '/' ? to : absolute.substr(0, absolute.find_last_of('/') + 1) + to);
  }
  return absolute;
}

void RequireLiveFolder(const std::string& directory) {
  // A dead mount's cached attributes still answer stat; statfs always asks
  // the mount's program.
  struct statvfs space {};
  struct stat status {};
  // The second call is skipped when the first fails, so errno below belongs to the call that
  // failed.
  if (::statvfs(directory.c_str(), &space) != 0 || ::stat(directory.c_str(), &status) != 0) {
    if (errno == ENOTCONN)
      throw Failure(ExitCode::Io, directory +
                                      ": a mount whose program has ended is still there (Transport endpoint is not "
                                      "connected); clear it with: jox-pak unmount " + directory +
                                      " (or fusermount3 -u " + directory + ")");
    paklib::FailIo(directory, "cannot mount there", errno);
  }
  if (!S_ISDIR(status.st_mode)) throw Failure(ExitCode::Usage, directory + ": not a folder; a pack mounts on a folder");
}

std::optional<MountEntry> FindMount(const std::string& point) {
  std::ifstream table("/proc/self/mountinfo");
  std::optional<MountEntry> found;
  for (std::string line; std::getline(table, line);) {
    // ID PARENT MAJ:MIN ROOT POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER
    std::istringstream fields(line);
    std::string id, parent, device, root, mounted, options, word;
    fields >> id >> parent >> device >> root >> mounted >> options;
    // The number of optional fields varies and may be zero, so only the "-" tells where the type
    // begins.
    while (fields >> word && word != "-") {
    }
    MountEntry entry;
    fields >> entry.type >> entry.source;
    entry.point = Unescaped(mounted);
    entry.source = Unescaped(entry.source);
    // The last one listed is the one on top.
    if (entry.point == point) found = entry;
  }
  return found;
}

std::optional<pid_t> ServerOf(const std::string& point) {
  char pid[24] = {};
  const ssize_t length = ::getxattr(point.c_str(), kServerAttribute, pid, sizeof pid - 1);
  // A missing attribute, an empty one and one longer than 23 bytes, on which getxattr fails, all
  // mean that no server is known.
  if (length <= 0) return std::nullopt;
  const std::string text(pid, static_cast<size_t>(length));
  if (text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  return static_cast<pid_t>(std::stol(text));
}

}  // namespace pack_mount
