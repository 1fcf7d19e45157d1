#include "host_files/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <map>
#include <set>
#include <mutex>
#include <vector>

#include "host_files/background_sync.h"
#include "host_files/no_link_walk.h"
#include "host_files/retry_interrupted.h"
#include "host_files/whole_file_lock.h"
#include "host_files/work_files.h"

namespace host_files {
namespace {

void Describe(const struct stat& st, FileInfo& info) {
  info.kind = S_ISREG(st.st_mode)   ? FileKind::File
              : S_ISDIR(st.st_mode) ? FileKind::Directory
              : S_ISLNK(st.st_mode) ? FileKind::Link
                                    : FileKind::Other;
  info.size = static_cast<uint64_t>(st.st_size);
  info.mode = static_cast<uint32_t>(st.st_mode & 07777);
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

int OpenFlags(OpenMode how) {
  switch (how) {
    case OpenMode::Read: return O_RDONLY;
    case OpenMode::Write: return O_WRONLY;
    case OpenMode::ReadWrite: return O_RDWR;
    case OpenMode::Create: return O_RDWR | O_CREAT | O_TRUNC;
    case OpenMode::CreateNew: return O_RDWR | O_CREAT | O_EXCL;
    case OpenMode::Make: return O_RDWR | O_CREAT;
  }
  return O_RDONLY;
}

// Every open asks for O_NONBLOCK, so that a FIFO put where a file was
// expected never blocks it. Keeps fd only when it is a regular file
// (described in `info`; else `notAFile`, or EISDIR for a directory when
// `sayDirectory`), then makes it blocking again: O_NONBLOCK is the only
// status flag F_SETFL changes that any open here asks for.
int KeepRegularFile(int& fd, int notAFile, bool sayDirectory, FileInfo& info) {
  struct stat st {};
  const bool stated = ::fstat(fd, &st) == 0;
  if (!stated || !S_ISREG(st.st_mode)) {
    const int error = !stated ? errno : sayDirectory && S_ISDIR(st.st_mode) ? EISDIR : notAFile;
    ::close(fd);
    fd = -1;
    return error;
  }
  Describe(st, info);
  ::fcntl(fd, F_SETFL, 0);
  return 0;
}

int SyncDirectory(const std::string& path) {
  const int dir =
      RetryInterrupted([&] { return ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
  if (dir < 0) return errno;
  const int error = RetryInterrupted([&] { return ::fsync(dir); }) < 0 ? errno : 0;
  ::close(dir);
  return error;
}

int Result(int returned) { return returned < 0 ? errno : 0; }

class PosixFileSystem final : public FileSystem {
 public:
  explicit PosixFileSystem(bool anonymousFiles) : anonymousFiles_(anonymousFiles) {}

  int Open(const std::string& path, OpenMode how, int& fd) override {
    fd = RetryInterrupted(
        [&] { return ::open(path.c_str(), OpenFlags(how) | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666); });
    if (fd < 0) return errno;
    FileInfo info;
    if (const int error = KeepRegularFile(fd, EINVAL, true, info); error != 0) return error;
    // What is opened for reading is mostly read from front to back: a hint
    // for a larger readahead when the file is not in memory yet.
    if (how == OpenMode::Read) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
  }

  // A file without a name (O_TMPFILE) vanishes by itself if the program
  // dies; where the file system has none, a named work file beside the
  // target stands in, removed unless it is published. Either is locked
  // from the start for as long as it is a work file (work_files.h).
  int CreateTemporary(const std::string& directory, int& fd) override {
    if (anonymousFiles_) {
      fd = RetryInterrupted([&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); });
      if (fd >= 0) return Locked(fd);
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    SweepOnce(directory);
    for (int n = 0;; ++n) {
      const std::string path = WorkFileName(directory, n);
      fd = RetryInterrupted(
          [&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
      if (fd < 0 && (errno != EEXIST || n >= kWorkNames)) return errno;
      if (fd < 0) continue;
      // Another run's sweep may have taken the new name away before the lock.
      const int locked = Lock(fd, path, true);
      if (locked == 0) {
        named_[fd] = path;
        return 0;
      }
      ::close(fd);
      fd = -1;
      if ((locked != ESTALE && locked != EAGAIN) || n >= kWorkNames) return locked;
    }
  }

  // The file gets a unique name beside the target first, which the rename
  // then moves over the target: linkat cannot replace a name. Once it has
  // the target's name it is no work file any more, and its lock goes.
  int Publish(int fd, const std::string& path) override {
    std::string temporary;
    if (const auto named = named_.find(fd); named != named_.end()) {
      temporary = named->second;
    } else {
      SweepOnce(DirectoryOf(path));
      const std::string source = "/proc/self/fd/" + std::to_string(fd);
      for (int n = 0;; ++n) {
        temporary = WorkFileName(DirectoryOf(path), n);
        if (RetryInterrupted([&] {
              return ::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW);
            }) == 0)
          break;
        if (errno != EEXIST || n >= kWorkNames) return errno;
      }
    }
    const int renamed = Result(RetryInterrupted([&] { return ::rename(temporary.c_str(), path.c_str()); }));
    if (renamed != 0) ::unlink(temporary.c_str());
    named_.erase(fd);
    if (renamed != 0) return renamed;
    ReleaseWholeFileLock(fd);
    return 0;
  }

  int SyncDirectoryOf(const std::string& path) override { return SyncDirectory(path); }

  int Read(int fd, void* buffer, size_t count, size_t& done) override {
    return Done(RetryInterrupted([&] { return ::read(fd, buffer, count); }), done);
  }

  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    return Done(RetryInterrupted([&] { return ::write(fd, buffer, count); }), done);
  }

  int Seek(int fd, uint64_t position) override {
    return ::lseek(fd, static_cast<off_t>(position), SEEK_SET) < 0 ? errno : 0;
  }

  int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) override {
    return Done(RetryInterrupted([&] { return ::pread(fd, buffer, count, static_cast<off_t>(position)); }), done);
  }

  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    return Done(RetryInterrupted([&] { return ::pwrite(fd, buffer, count, static_cast<off_t>(position)); }), done);
  }

  // copy_file_range where the kernel has it for these two files, else
  // through a buffer.
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    done = 0;
    if (kernelCopy_) {
      loff_t in = static_cast<loff_t>(fromPosition);
      loff_t out = static_cast<loff_t>(toPosition);
      const ssize_t n = RetryInterrupted([&] { return ::copy_file_range(from, &in, to, &out, count, 0); });
      if (n >= 0) {
        done = static_cast<size_t>(n);
        return 0;
      }
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
      kernelCopy_ = false;
    }
    buffer_.resize(1 << 20);
    size_t got = 0;
    const size_t want = count < buffer_.size() ? count : buffer_.size();
    if (const int error = ReadAt(from, buffer_.data(), want, fromPosition, got); error != 0) return error;
    size_t put = 0;
    while (put < got) {
      size_t n = 0;
      if (const int error = WriteAt(to, buffer_.data() + put, got - put, toPosition + put, n); error != 0) return error;
      put += n;
    }
    done = got;
    return 0;
  }

  int Truncate(int fd, uint64_t length) override {
    return Result(RetryInterrupted([&] { return ::ftruncate(fd, static_cast<off_t>(length)); }));
  }

  // fdatasync writes the data and what is needed to read it back (the
  // length), not the times.
  int Sync(int fd) override {
    const int kept = background_.Take(fd);
    const int synced = Result(RetryInterrupted([&] { return ::fdatasync(fd); }));
    return kept != 0 ? kept : synced;
  }

  // How a long write reaches the disk, of the strategies that leave it
  // durable at the writer's Sync: a real fdatasync on a thread of its own
  // while the writer goes on, so that the final Sync waits for little more
  // than the last piece. A sync_file_range hint instead starts the writing
  // but empties neither the disk's cache nor the metadata, so the final
  // fdatasync still waits for both; measured on a 1.9 GB new pack, the
  // thread was as fast or faster (median 0.97 s against 1.13 s).
  void StartWriteback(int fd, uint64_t offset, uint64_t length, bool durable) override {
    if (durable) {
      background_.Request(fd);
      return;
    }
    // A file nobody syncs: only a hint, so that its dirty pages do not pile up.
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
  }

  int SetOwnerAndMode(int fd, const FileInfo& like) override {
    // Before the mode: a change of owner clears set-user-ID bits.
    int owned = Result(RetryInterrupted([&] { return ::fchown(fd, like.owner, like.group); }));
    // Only root gives a file away; a user may still give it a group of theirs.
    if (owned == EPERM) owned = Result(RetryInterrupted([&] { return ::fchown(fd, static_cast<uid_t>(-1), like.group); }));
    if (owned != 0 && owned != EPERM) return owned;
    return Result(RetryInterrupted([&] { return ::fchmod(fd, static_cast<mode_t>(like.mode)); }));
  }

  int Lock(int fd, const std::string& path, bool exclusive) override {
    if (const int error = TakeWholeFileLock(fd, exclusive); error != 0) return error;
    // Another program may have put a new file in the name's place since the
    // open (a rebuild that has just ended): its lock is gone, and so is the
    // name of the file this one holds.
    const int named = NameLeadsTo(path, fd);
    if (named != 0) ReleaseWholeFileLock(fd);
    return named;
  }

  int StatHandle(int fd, FileInfo& info) override {
    struct stat st {};
    if (::fstat(fd, &st) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  // Never retried: after close returns, fd is gone even on EINTR, which
  // then reports nothing lost.
  int Close(int fd) override {
    const int kept = background_.Take(fd);
    if (const auto named = named_.find(fd); named != named_.end()) {
      ::unlink(named->second.c_str());
      named_.erase(named);
    }
    if (const auto replacement = replacements_.find(fd); replacement != replacements_.end()) {
      ::close(replacement->second.dir);
      replacements_.erase(replacement);
    }
    const int closed = ::close(fd) < 0 && errno != EINTR ? errno : 0;
    return kept != 0 ? kept : closed;
  }

  int Stat(const std::string& path, bool follow, FileInfo& info) override {
    struct stat st {};
    if (RetryInterrupted([&] { return follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st); }) < 0)
      return errno;
    Describe(st, info);
    return 0;
  }

  int NameLeadsTo(const std::string& path, int fd) override { return NameStillLeadsTo(AT_FDCWD, path.c_str(), fd, 0); }

  int MakeDirectory(const std::string& path) override {
    return Result(RetryInterrupted([&] { return ::mkdir(path.c_str(), 0777); }));
  }

  int Rename(const std::string& from, const std::string& to) override {
    if (RetryInterrupted([&] { return ::rename(from.c_str(), to.c_str()); }) < 0) return errno;
    return SyncDirectory(to);
  }

  int Remove(const std::string& path) override {
    return Result(RetryInterrupted([&] { return ::unlink(path.c_str()); }));
  }

  int ListDirectory(const std::string& path, std::vector<ListedName>& names) override {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return errno;
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      std::optional<FileKind> kind;
      switch (entry->d_type) {
        case DT_REG: kind = FileKind::File; break;
        case DT_DIR: kind = FileKind::Directory; break;
        case DT_LNK: kind = FileKind::Link; break;
        case DT_UNKNOWN: break;
        default: kind = FileKind::Other; break;
      }
      names.push_back({std::move(name), kind});
      errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
  }

  int FreeSpace(const std::string& path, uint64_t& bytes) override {
    struct statvfs vfs {};
    if (RetryInterrupted([&] { return ::statvfs(path.c_str(), &vfs); }) < 0) return errno;
    bytes = static_cast<uint64_t>(vfs.f_bavail) * static_cast<uint64_t>(vfs.f_frsize);
    return 0;
  }

  int MayCreateIn(const std::string& directory) override {
    if (RetryInterrupted([&] { return ::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS); }) < 0)
      return errno;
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
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n < 0) return errno;
    path.assign(buffer.data(), static_cast<size_t>(n));
    return 0;
  }

  int OpenDirectory(const std::string& path, int& fd) override {
    fd = RetryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    return fd < 0 ? errno : 0;
  }

  // A file CreateNew made is a new regular file, which no open blocks on:
  // it is only described.
  int OpenBelow(int at, const Levels& levels, OpenMode how, int& fd, FileInfo& info) override {
    const bool made = how == OpenMode::CreateNew;
    const int error =
        OpenLevels(at, levels, OpenFlags(how) | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | (made ? 0 : O_NONBLOCK), fd);
    if (error != 0) return error;
    if (!made) return KeepRegularFile(fd, EACCES, false, info);
    struct stat st {};
    if (::fstat(fd, &st) < 0) {
      const int failed = errno;
      ::close(fd);
      fd = -1;
      return failed;
    }
    Describe(st, info);
    return 0;
  }

  int OpenDirectoryBelow(int at, const Levels& levels, int& fd) override {
    return OpenLevels(at, levels, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, fd);
  }

  int MakeDirectoryBelow(int at, const Levels& levels) override {
    const NoLinkWalk walk(at, levels);
    if (walk.Error()) return walk.Error();
    return Result(RetryInterrupted([&] { return ::mkdirat(walk.Dir(), walk.Last(), 0777); }));
  }

  int RemoveBelow(int at, const Levels& levels) override {
    const NoLinkWalk walk(at, levels);
    if (walk.Error()) return walk.Error();
    return Result(RetryInterrupted([&] { return ::unlinkat(walk.Dir(), walk.Last(), 0); }));
  }

  int StatBelow(int at, const Levels& levels, FileInfo& info) override {
    const NoLinkWalk walk(at, levels);
    if (walk.Error()) return walk.Error();
    struct stat st {};
    if (RetryInterrupted([&] { return ::fstatat(walk.Dir(), walk.Last(), &st, AT_SYMLINK_NOFOLLOW); }) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  // The file is a new pack's temporary file in all but where it lies: the
  // directory, reached without a link, is held by a descriptor of its own
  // until the file is put in place or closed, and named through it.
  int CreateReplacementBelow(int at, const Levels& levels, int& fd, FileInfo& info) override {
    fd = -1;
    const NoLinkWalk walk(at, levels);
    if (walk.Error()) return walk.Error();
    Replacement replacement{
        RetryInterrupted([&] { return ::openat(walk.Dir(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); }), walk.Last()};
    if (replacement.dir < 0) return errno;
    if (const int error = CreateTemporary(replacement.Directory(), fd); error != 0) {
      ::close(replacement.dir);
      return error;
    }
    replacements_[fd] = std::move(replacement);
    struct stat st {};
    if (::fstat(fd, &st) < 0) {
      const int error = errno;
      Close(fd);
      fd = -1;
      return error;
    }
    Describe(st, info);
    return 0;
  }

  int PutInPlace(int fd) override {
    const auto it = replacements_.find(fd);
    if (it == replacements_.end()) return EBADF;
    const std::string path = it->second.Directory() + "/" + it->second.name;
    int published = Publish(fd, path);
    if (published == 0) published = SyncDirectory(path);
    ::close(it->second.dir);
    replacements_.erase(it);
    return published;
  }

  int StatFrom(int at, const std::string& relative, FileInfo& info) override {
    struct stat st {};
    if (RetryInterrupted([&] { return ::fstatat(at, relative.c_str(), &st, 0); }) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  // O_NONBLOCK stays set: a regular file ignores it.
  int OpenFrom(int at, const std::string& relative, bool sequential, int& fd) override {
    fd = RetryInterrupted(
        [&] { return ::openat(at, relative.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
    if (fd < 0) return errno;
    if (sequential) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return 0;
  }

 private:
  static int Done(ssize_t n, size_t& done) {
    done = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? errno : 0;
  }

  // `levels` below `at` opened with `flags`, in one call where the kernel
  // can, else by the walk.
  static int OpenLevels(int at, const Levels& levels, int flags, int& fd) {
    fd = -1;
    int error = levels.empty() ? ENOENT : OpenBeneath(at, levels, flags, fd);
    if (error == ENOSYS) {
      const NoLinkWalk walk(at, levels);
      if (walk.Error()) return walk.Error();
      fd = RetryInterrupted([&] { return ::openat(walk.Dir(), walk.Last(), flags, 0666); });
      error = fd < 0 ? errno : 0;
    }
    if (error != 0) fd = -1;
    return error;
  }

  // A run removes the stale work files of a directory before it names its
  // first one there: those of runs killed before it. Once is enough, and
  // spares a listing of the directory per file replaced in it.
  void SweepOnce(const std::string& directory) {
    if (swept_.insert(directory).second) RemoveStaleWorkFiles(directory);
  }

  static int Locked(int& fd) {
    const int error = TakeWholeFileLock(fd, true);
    if (error != 0) {
      ::close(fd);
      fd = -1;
    }
    return error;
  }

  // Names a run tries before it gives up: each one taken is a live run's.
  static constexpr int kWorkNames = 1000;

  bool anonymousFiles_;
  // A file CreateReplacementBelow made: the directory it goes into and the
  // name it is to take there.
  struct Replacement {
    int dir;
    std::string name;
    // The held directory as a path, which leads to it and walks nothing.
    std::string Directory() const { return "/proc/self/fd/" + std::to_string(dir); }
  };

  std::map<int, std::string> named_;  // temporary files that have a name
  std::set<std::string> swept_;       // directories whose stale work files are gone
  std::map<int, Replacement> replacements_;
  BackgroundSync background_;
  bool kernelCopy_ = true;
  std::vector<unsigned char> buffer_;
};

}  // namespace

std::unique_ptr<FileSystem> MakePosixFileSystem(bool anonymousFiles) {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction before {};
    if (::sigaction(SIGXFSZ, nullptr, &before) == 0 && !(before.sa_flags & SA_SIGINFO) && before.sa_handler == SIG_DFL)
      ::signal(SIGXFSZ, SIG_IGN);
  });
  return std::make_unique<PosixFileSystem>(anonymousFiles);
}

}  // namespace host_files
