/*
 * Two checks guard the forwarded calls: CheckPath measures a full path against root_, while
 * CheckLevel looks only at a name given with an open directory. The second has no path to compare,
 * so it relies on the directory having been reached from inside root_.
 */
#include "support/confined_pak_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace jox_fuzz {

void ConfinedPakFiles::CheckPath(const std::string& path, const char* call) const {
  const std::filesystem::path inside = std::filesystem::path(path).lexically_normal().lexically_relative(root_);
  if (!inside.empty() && *inside.begin() != "..") return;
  std::fprintf(stderr, "jox fuzz: %s of '%s' outside the run's directory %s\n", call, path.c_str(), root_.c_str());
  std::abort();
}

// Below an open directory a name is one level: anything else could leave it.
void ConfinedPakFiles::CheckLevel(const std::string& name, const char* call) {
  // The name a/b would span two levels, and .. would climb to the parent. A zero byte is refused
  // because a C call stops there, taking a, zero, b as a.
  if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
      name.find('\0') == std::string::npos)
    return;
  std::fprintf(stderr, "jox fuzz: %s of '%s', which is not one level of a directory\n", call, name.c_str());
  std::abort();
}

int ConfinedPakFiles::OpenReadWrite(const std::string& path, int& fd) {
  CheckPath(path, "open for writing");
  return ForwardingFiles::OpenReadWrite(path, fd);
}

int ConfinedPakFiles::CreateTemporary(const std::string& directory, int& fd) {
  // The file has no name yet, so a child x is checked: with root_ /t/r, directory /t/r gives x and
  // passes, while /t gives ../x and aborts.
  CheckPath(directory + "/x", "temporary file");
  return ForwardingFiles::CreateTemporary(directory, fd);
}

int ConfinedPakFiles::Publish(int fd, const std::string& path) {
  CheckPath(path, "publish");
  return ForwardingFiles::Publish(fd, path);
}

int ConfinedPakFiles::OpenDirectoryAt(int directory, const std::string& name, int& fd) {
  // Opening creates nothing, but the descriptor can be the base of later calls, whose names are
  // checked without knowing where it leads.
  CheckLevel(name, "open directory");
  return ForwardingFiles::OpenDirectoryAt(directory, name, fd);
}

int ConfinedPakFiles::MakeDirectoryAt(int directory, const std::string& name) {
  CheckLevel(name, "mkdir");
  return ForwardingFiles::MakeDirectoryAt(directory, name);
}

int ConfinedPakFiles::CreateFileAt(int directory, const std::string& name, int& fd) {
  CheckLevel(name, "create");
  return ForwardingFiles::CreateFileAt(directory, name, fd);
}

int ConfinedPakFiles::RemoveAt(int directory, const std::string& name) {
  CheckLevel(name, "remove");
  return ForwardingFiles::RemoveAt(directory, name);
}

}  // namespace jox_fuzz
