/*
 * Calls that may write go through Check before they are forwarded to the base class, which does
 * the real work; Check returns for a path within root_ and ends the process for others. Calls that
 * name their target from an open directory first get a full path from PathBelow. Opens for reading
 * skip both steps.
 */
#include "support/confined_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace jox_fuzz {

ConfinedFileSystem::ConfinedFileSystem(std::string root)
    : ForwardingFileSystem(machine::MakeRealFileSystem()), root_(std::move(root)) {}

// Lexically, after "." and ".." are resolved: the run's directory holds no
// links, and the program makes none.
void ConfinedFileSystem::Check(const std::string& path, const char* call) const {
  const std::filesystem::path target = std::filesystem::path(path).lexically_normal();
  // With root_ /t/r, the path /t/r/a/../b gives b, and /t/r/../x gives ../x. A relative path
  // against an absolute root gives an empty result, which the next line also refuses.
  const std::filesystem::path inside = target.lexically_relative(root_);
  // Comparing the whole first component lets a file named ..a pass, yet refuses the sibling /t/r2,
  // which a plain prefix test would accept.
  if (!inside.empty() && *inside.begin() != "..") return;
  std::fprintf(stderr, "jox fuzz: %s of '%s' outside the run's directory %s\n", call, path.c_str(), root_.c_str());
  std::abort();
}

int ConfinedFileSystem::Open(const std::string& path, machine::HostOpen how, int& fd) {
  if (how != machine::HostOpen::Read) Check(path, "open for writing");
  return ForwardingFileSystem::Open(path, how, fd);
}

namespace {

// The host path of `levels` below the directory held open as `at`.
std::string PathBelow(int at, const std::vector<std::string>& levels) {
  std::error_code error;
  // If the link cannot be read the path starts empty, so the result stays relative and Check
  // aborts.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(at), error);
  for (const std::string& level : levels) path /= level;
  return path.string();
}

}  // namespace

int ConfinedFileSystem::OpenBelow(int at, const std::vector<std::string>& levels, machine::HostOpen how, int& fd,
                                  machine::HostFileInfo& info) {
  if (how != machine::HostOpen::Read) Check(PathBelow(at, levels), "open for writing");
  return ForwardingFileSystem::OpenBelow(at, levels, how, fd, info);
}

int ConfinedFileSystem::MakeDirectoryBelow(int at, const std::vector<std::string>& levels) {
  Check(PathBelow(at, levels), "mkdir");
  return ForwardingFileSystem::MakeDirectoryBelow(at, levels);
}

int ConfinedFileSystem::MakeDirectory(const std::string& path) {
  Check(path, "mkdir");
  return ForwardingFileSystem::MakeDirectory(path);
}

int ConfinedFileSystem::Rename(const std::string& from, const std::string& to) {
  // A rename takes a name away at one end and makes one at the other, so both must be inside.
  Check(from, "rename");
  Check(to, "rename");
  return ForwardingFileSystem::Rename(from, to);
}

int ConfinedFileSystem::Remove(const std::string& path) {
  Check(path, "remove");
  return ForwardingFileSystem::Remove(path);
}

}  // namespace jox_fuzz
