#include "machine/host_file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <vector>

#include "core/retry_interrupted.h"
#include "machine/background_sync.h"

namespace machine {
namespace {

using core::RetryInterrupted;

void Describe(const struct stat& st, HostFileInfo& info) {
  info.kind = S_ISREG(st.st_mode) ? HostKind::File : S_ISDIR(st.st_mode) ? HostKind::Directory : HostKind::Other;
  info.ownerCanRead = (st.st_mode & S_IRUSR) != 0;
  info.ownerCanWrite = (st.st_mode & S_IWUSR) != 0;
  info.size = static_cast<uint64_t>(st.st_size);
  info.device = static_cast<uint64_t>(st.st_dev);
  info.inode = static_cast<uint64_t>(st.st_ino);
}

int OpenFlags(HostOpen how) {
  switch (how) {
    case HostOpen::Read: return O_RDONLY;
    case HostOpen::Write: return O_WRONLY;
    case HostOpen::ReadWrite: return O_RDWR;
    case HostOpen::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case HostOpen::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case HostOpen::Make: return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// Keeps fd only when it is a regular file (else `notAFile`), described in
// `info`; then makes it blocking again. O_NONBLOCK is the only status flag
// F_SETFL changes that any open here asks for, so clearing them all takes
// one call.
int KeepRegularFile(int& fd, int notAFile, HostFileInfo& info) {
  struct stat st {};
  if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    fd = -1;
    return notAFile;
  }
  Describe(st, info);
  ::fcntl(fd, F_SETFL, 0);
  return 0;
}

// Opens `levels` below `at` in one call, the kernel refusing every link on
// the way and at the end (ELOOP) and any step out of `at`. ENOSYS when the
// kernel (or a filter in front of it) has no openat2: the caller walks.
int OpenBeneath(int at, const std::vector<std::string>& levels, int flags, int& fd) {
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

// Goes from `at` through every level but the last, following no link.
// Returns the directory that holds the last level (`at` itself, or a new
// descriptor that `owned` then closes) and its name.
class Walk {
 public:
  Walk(int at, const std::vector<std::string>& levels) : dir_(at) {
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
  ~Walk() { Release(); }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  int Error() const { return error_; }
  int Dir() const { return dir_; }
  const char* Last() const { return last_.c_str(); }

 private:
  void Release() {
    if (owned_) ::close(dir_);
    owned_ = false;
  }
  int dir_;
  bool owned_ = false;
  int error_ = 0;
  std::string last_;
};

class RealFileSystem final : public HostFileSystem {
 public:
  int Open(const std::string& path, HostOpen how, int& fd) override {
    // Never blocks (a FIFO put in the file's place after it was checked)
    // and opens regular files only: anything else is no file here.
    fd = RetryInterrupted([&] {
      return ::open(path.c_str(), OpenFlags(how) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    });
    if (fd < 0) return errno;
    HostFileInfo info;
    return KeepRegularFile(fd, ENOENT, info);
  }

  int Lock(int fd, bool exclusive) override {
    struct flock lock {};
    lock.l_type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    lock.l_whence = SEEK_SET;
    if (RetryInterrupted([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); }) == 0) return 0;
    return errno == EACCES ? EAGAIN : errno;
  }

  int OpenDirectory(const std::string& path, int& fd) override {
    fd = RetryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    return fd < 0 ? errno : 0;
  }

  int OpenBelow(int at, const std::vector<std::string>& levels, HostOpen how, int& fd, HostFileInfo& info) override {
    fd = -1;
    const int flags = OpenFlags(how) | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    int error = levels.empty() ? ENOENT : OpenBeneath(at, levels, flags, fd);
    if (error == ENOSYS) {
      const Walk walk(at, levels);
      if (walk.Error()) return walk.Error();
      fd = RetryInterrupted([&] { return ::openat(walk.Dir(), walk.Last(), flags, 0666); });
      error = fd < 0 ? errno : 0;
    }
    if (error != 0) {
      fd = -1;
      return error;
    }
    return KeepRegularFile(fd, EACCES, info);
  }

  int MakeDirectoryBelow(int at, const std::vector<std::string>& levels) override {
    const Walk walk(at, levels);
    if (walk.Error()) return walk.Error();
    return ::mkdirat(walk.Dir(), walk.Last(), 0777) < 0 ? errno : 0;
  }

  int StatBelow(int at, const std::vector<std::string>& levels, HostFileInfo& info) override {
    const Walk walk(at, levels);
    if (walk.Error()) return walk.Error();
    struct stat st {};
    if (::fstatat(walk.Dir(), walk.Last(), &st, AT_SYMLINK_NOFOLLOW) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  int Read(int fd, void* buffer, size_t count, size_t& done) override {
    ssize_t n = RetryInterrupted([&] { return ::read(fd, buffer, count); });
    done = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? errno : 0;
  }

  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    ssize_t n = RetryInterrupted([&] { return ::write(fd, buffer, count); });
    done = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? errno : 0;
  }

  int Seek(int fd, uint64_t position) override {
    return ::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0 ? errno : 0;
  }

  int Truncate(int fd, uint64_t length) override {
    return RetryInterrupted([&] { return ::ftruncate(fd, static_cast<off_t>(length)); }) < 0 ? errno : 0;
  }

  // Never retried: after close returns, fd is gone even on EINTR.
  int Close(int fd) override {
    const int kept = background_.Take(fd);
    const int closed = ::close(fd) < 0 ? errno : 0;
    return kept != 0 ? kept : closed;
  }

  int Sync(int fd) override {
    const int kept = background_.Take(fd);
    const int synced = RetryInterrupted([&] { return ::fsync(fd); }) < 0 ? errno : 0;
    return kept != 0 ? kept : synced;
  }

  void StartWriteback(int fd, uint64_t offset, uint64_t length, bool durable) override {
    if (durable) {
      background_.Request(fd);
      return;
    }
#ifdef SYNC_FILE_RANGE_WRITE
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)fd, (void)offset, (void)length;
#endif
  }

  int StatHandle(int fd, HostFileInfo& info) override {
    struct stat st {};
    if (::fstat(fd, &st) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  int Stat(const std::string& path, HostFileInfo& info) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  int StatFrom(int at, const std::string& relative, HostFileInfo& info) override {
    struct stat st {};
    if (::fstatat(at, relative.c_str(), &st, 0) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  int MakeDirectory(const std::string& path) override { return ::mkdir(path.c_str(), 0777) < 0 ? errno : 0; }

  int Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) < 0) return errno;
    const size_t slash = to.find_last_of('/');
    const std::string directory = slash == 0 || slash == std::string::npos ? "/" : to.substr(0, slash);
    const int fd = RetryInterrupted([&] { return ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0) return errno;
    const int synced = RetryInterrupted([&] { return ::fsync(fd); }) < 0 ? errno : 0;
    ::close(fd);
    return synced;
  }

  int Remove(const std::string& path) override { return ::unlink(path.c_str()) < 0 ? errno : 0; }

  int FreeSpace(const std::string& path, uint64_t& bytes) override {
    struct statvfs vfs {};
    if (RetryInterrupted([&] { return ::statvfs(path.c_str(), &vfs); }) < 0) return errno;
    bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    return 0;
  }

  int WorkingDirectory(std::string& path) override {
    std::vector<char> buffer(PATH_MAX);
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return errno;
    path = buffer.data();
    return 0;
  }

  int ExecutablePath(std::string& path) override {
    std::vector<char> buffer(PATH_MAX);
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n < 0) return errno;
    path.assign(buffer.data(), static_cast<size_t>(n));
    return 0;
  }

 private:
  BackgroundSync background_;
};

}  // namespace

std::shared_ptr<HostFileSystem> MakeRealFileSystem() {
  // A write past the process's file-size limit (ulimit -f) then fails with
  // EFBIG, a full disk to the DOS layer (101), instead of SIGXFSZ ending
  // the process with the pack half changed and work files left behind.
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction before {};
    if (::sigaction(SIGXFSZ, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_DFL)
      ::signal(SIGXFSZ, SIG_IGN);
  });
  return std::make_shared<RealFileSystem>();
}

}  // namespace machine
