/*
 * Names the work files of a pack change and clears away those left by killed runs.
 * RemoveStaleWorkFiles walks one directory, IsWorkFileName picks the candidates, and RemoveIfStale
 * uses the file lock to tell a dead run's file from a live one's.
 */
#include "host_files/work_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "host_files/retry_interrupted.h"
#include "host_files/whole_file_lock.h"

namespace host_files {
namespace {

constexpr std::string_view kPrefix = ".jox-pak-";

bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Removes `name` below `dir` when no live run holds it: locked here, and
// still the file the name leads to, it is a killed run's.
void RemoveIfStale(int dir, const char* name) {
  // An exclusive lock needs a descriptor open for writing. O_NONBLOCK keeps a FIFO of this name
  // from holding up the open.
  const int fd = RetryInterrupted(
      [&] { return ::openat(dir, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) return;
  struct stat held {};
  // The name is compared only once the lock is held, and the unlink comes before the close that
  // gives the lock up.
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && TakeWholeFileLock(fd, true) == 0 &&
      NameStillLeadsTo(dir, name, fd, AT_SYMLINK_NOFOLLOW) == 0)
    RetryInterrupted([&] { return ::unlinkat(dir, name, 0); });
  ::close(fd);
}

}  // namespace

std::string WorkFileName(const std::string& directory, int n) {
  return directory + "/" + std::string(kPrefix) + std::to_string(::getpid()) + "-" + std::to_string(n);
}

bool IsWorkFileName(std::string_view name) {
  if (!name.starts_with(kPrefix)) return false;
  name.remove_prefix(kPrefix.size());
  // "12-3" passes; "12-3-4" fails, as its second part is "3-4".
  const size_t dash = name.find('-');
  return dash != std::string_view::npos && IsNumber(name.substr(0, dash)) && IsNumber(name.substr(dash + 1));
}

void RemoveStaleWorkFiles(const std::string& directory) {
  const int dir = RetryInterrupted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir < 0) return;
  // closedir closes the descriptor it was given, so the listing gets a duplicate and `dir` stays
  // usable.
  DIR* listing = ::fdopendir(::dup(dir));
  if (listing != nullptr) {
    while (const dirent* entry = ::readdir(listing))
      if (IsWorkFileName(entry->d_name)) RemoveIfStale(dir, entry->d_name);
    ::closedir(listing);
  }
  ::close(dir);
}

}  // namespace host_files
