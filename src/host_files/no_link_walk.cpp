#include "host_files/no_link_walk.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "host_files/retry_interrupted.h"

namespace host_files {

int OpenBeneath(int at, const Levels& levels, int flags, int& fd) {
#ifdef SYS_openat2
  static std::atomic<bool> missing{false};
  if (missing.load(std::memory_order_relaxed)) return ENOSYS;
  std::string path;
  for (const std::string& level : levels) (path.empty() ? path : path += '/') += level;
  open_how how{};
  how.flags = static_cast<uint64_t>(flags);
  how.mode = 0666;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  fd = static_cast<int>(RetryInterrupted([&] { return ::syscall(SYS_openat2, at, path.c_str(), &how, sizeof how); }));
  if (fd >= 0) return 0;
  const int error = errno;
  if (error == ENOSYS) missing.store(true, std::memory_order_relaxed);
  // A container's filter may answer EPERM, an older kernel EINVAL or E2BIG:
  // the walk then decides (and says the same for a real EPERM).
  return error == EPERM || error == EINVAL || error == E2BIG ? ENOSYS : error;
#else
  (void)at, (void)levels, (void)flags, (void)fd;
  return ENOSYS;
#endif
}

NoLinkWalk::NoLinkWalk(int at, const Levels& levels) : dir_(at) {
  if (levels.empty()) {
    error_ = ENOENT;
    return;
  }
  for (size_t i = 0; i + 1 < levels.size(); ++i) {
    const int next = RetryInterrupted([&] {
      return ::openat(dir_, levels[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    });
    if (next < 0) {
      // A link in the way says ENOTDIR under O_DIRECTORY: tell it apart.
      error_ = errno;
      struct stat st {};
      if (error_ == ENOTDIR && ::fstatat(dir_, levels[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
          S_ISLNK(st.st_mode))
        error_ = ELOOP;
      return;
    }
    Release();
    dir_ = next;
    owned_ = true;
  }
  last_ = levels.back();
}

NoLinkWalk::~NoLinkWalk() { Release(); }

void NoLinkWalk::Release() {
  if (owned_) ::close(dir_);
  owned_ = false;
}

}  // namespace host_files
