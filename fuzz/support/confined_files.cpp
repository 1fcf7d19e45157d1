/*
 * Judges where a file system call would act before passing it on to ForwardingFileSystem. Calls
 * that take a path go through Check, which compares it with root_; calls below an open directory
 * first have their levels checked, then are turned into a path for the same comparison. A refused
 * call prints one line to stderr and aborts before anything is forwarded; otherwise the forwarded
 * result is returned unchanged.
 */
#include "support/confined_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace jox_fuzz {
namespace {

// The host path of `levels` below the directory held open as `at`.
std::string PathBelow(int at, const host_files::Levels& levels) {
  std::error_code error;
  // When the link cannot be read the path starts out empty and so stays relative, which Check
  // refuses against an absolute root.
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(at), error);
  for (const std::string& level : levels) path /= level;
  return path.string();
}

// Below an open directory a level is one name: anything else could leave it.
void CheckLevels(const host_files::Levels& levels, const char* call) {
  for (const std::string& name : levels) {
    // {"a", "b"} passes and {"a/b"} aborts; an embedded zero byte would cut the name short in a C
    // call.
    if (!name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
        name.find('\0') == std::string::npos)
      continue;
    std::fprintf(stderr, "jox fuzz: %s of '%s', which is not one level of a directory\n", call, name.c_str());
    std::abort();
  }
}

}  // namespace

// A fuzzed run needs nothing durable: its syncs would only slow it down.
ConfinedFileSystem::ConfinedFileSystem(std::string root)
    : ForwardingFileSystem(host_files::MakePosixFileSystem(), jox_test::DiskSyncs::Skipped), root_(std::move(root)) {}

// Lexically, after "." and ".." are resolved: the run's directory holds no
// links, and neither program makes any.
void ConfinedFileSystem::Check(const std::string& path, const char* call) const {
  const std::filesystem::path inside = std::filesystem::path(path).lexically_normal().lexically_relative(root_);
  // With root /tmp/r, /tmp/r/a/../b becomes "b" and passes, while /tmp/r2/x becomes "../r2/x" and
  // stops, though a plain prefix comparison would accept it. A relative path gives an empty result
  // and stops too.
  if (!inside.empty() && *inside.begin() != "..") return;
  std::fprintf(stderr, "jox fuzz: %s of '%s' outside the run's directory %s\n", call, path.c_str(), root_.c_str());
  std::abort();
}

void ConfinedFileSystem::CheckBelow(int at, const host_files::Levels& levels, const char* call) const {
  // The levels go first: an absolute level would replace the path built so far, and {"a", "..",
  // "b"} would be normalised to a place inside and pass.
  CheckLevels(levels, call);
  Check(PathBelow(at, levels), call);
}

int ConfinedFileSystem::Open(const std::string& path, host_files::OpenMode how, int& fd) {
  if (how != host_files::OpenMode::Read) Check(path, "open for writing");
  return ForwardingFileSystem::Open(path, how, fd);
}

int ConfinedFileSystem::CreateTemporary(const std::string& directory, int& fd) {
  // The new file's name is not known yet, so a child "x" is judged: with root /tmp/r, directory
  // /tmp gives "../x" and stops.
  Check(directory + "/x", "temporary file");
  return ForwardingFileSystem::CreateTemporary(directory, fd);
}

int ConfinedFileSystem::Publish(int fd, const std::string& path) {
  Check(path, "publish");
  return ForwardingFileSystem::Publish(fd, path);
}

int ConfinedFileSystem::MakeDirectory(const std::string& path) {
  Check(path, "mkdir");
  return ForwardingFileSystem::MakeDirectory(path);
}

int ConfinedFileSystem::Rename(const std::string& from, const std::string& to) {
  // A rename takes a name away at one end and makes one at the other, so both must lie inside.
  Check(from, "rename");
  Check(to, "rename");
  return ForwardingFileSystem::Rename(from, to);
}

int ConfinedFileSystem::Remove(const std::string& path) {
  Check(path, "remove");
  return ForwardingFileSystem::Remove(path);
}

int ConfinedFileSystem::OpenBelow(int at, const host_files::Levels& levels, host_files::OpenMode how, int& fd,
                                  host_files::FileInfo& info) {
  if (how != host_files::OpenMode::Read) CheckBelow(at, levels, "open for writing");
  return ForwardingFileSystem::OpenBelow(at, levels, how, fd, info);
}

int ConfinedFileSystem::OpenDirectoryBelow(int at, const host_files::Levels& levels, int& fd) {
  // Opening a directory changes nothing, so its place is not judged here; a later change below it
  // is judged by that descriptor's path.
  CheckLevels(levels, "open directory");
  return ForwardingFileSystem::OpenDirectoryBelow(at, levels, fd);
}

int ConfinedFileSystem::MakeDirectoryBelow(int at, const host_files::Levels& levels) {
  CheckBelow(at, levels, "mkdir");
  return ForwardingFileSystem::MakeDirectoryBelow(at, levels);
}

int ConfinedFileSystem::RemoveBelow(int at, const host_files::Levels& levels) {
  CheckBelow(at, levels, "remove");
  return ForwardingFileSystem::RemoveBelow(at, levels);
}

int ConfinedFileSystem::CreateReplacementBelow(int at, const host_files::Levels& levels, int& fd,
                                               host_files::FileInfo& info) {
  // Judged by name alone, so the answer does not depend on whether the file exists yet.
  CheckBelow(at, levels, "create in place of a file");
  return ForwardingFileSystem::CreateReplacementBelow(at, levels, fd, info);
}

}  // namespace jox_fuzz
