/*
 * Carries out the file calls with POSIX and Linux system calls and hands failures back as errno
 * values. Temporary files pass through a chain: CreateTemporary opens one, the caller writes and
 * syncs it, Publish moves it to its final name, and Close releases it. The map named_ follows
 * those that have a name, so that Publish knows what to rename and Close what to delete.
 * Descriptors given out here must therefore come back through Close, not go straight to the
 * system's close. The copy buffer and the choice of copy method also last from call to call.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <string>

#include "core/retry_interrupted.h"
#include "jox_pak/background_writeback.h"
#include "jox_pak/file_system.h"

namespace jox_pak {
namespace {

using core::RetryInterrupted;

void Describe(const struct stat& st, FileInfo& info) {
  // Link can appear only when the caller's stat did not follow links, as with lstat; otherwise the
  // link's target is described.
  info.kind = S_ISREG(st.st_mode)   ? FileKind::File
              : S_ISDIR(st.st_mode) ? FileKind::Directory
              : S_ISLNK(st.st_mode) ? FileKind::Link
                                    : FileKind::Other;
  info.size = static_cast<uint64_t>(st.st_size);
  info.mode = static_cast<uint32_t>(st.st_mode & 07777);
  // Device and inode together identify a file, so two hard links to it give the same pair.
  info.identity = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// A rename is durable only once the directory that holds the name is synced: for "packs/a.pak"
// that is "packs".
int SyncDirectoryOf(const std::string& path) {
  const int dir = RetryInterrupted([&] {
    return ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  });
  if (dir < 0) return errno;
  // The error is taken before the close, which could overwrite errno.
  const int error = ::fsync(dir) < 0 ? errno : 0;
  ::close(dir);
  return error;
}

// Regular files only, and never a FIFO that would block the open. A
// regular file ignores O_NONBLOCK, so it stays set.
int OpenRegular(const std::string& path, int flags, int& fd) {
  fd = RetryInterrupted([&] { return ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY); });
  if (fd < 0) return errno;
  struct stat st {};
  // The open descriptor is examined, not the path, so the answer is about the very file that was
  // opened even if the name changes hands meanwhile.
  if (::fstat(fd, &st) < 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    fd = -1;
    return error;
  }
  return 0;
}

class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(bool anonymousFiles) : anonymousFiles_(anonymousFiles) {}

  // Everything read is read once from front to back: a hint for a larger
  // readahead when the file is not in memory yet.
  int OpenRead(const std::string& path, int& fd) override {
    const int error = OpenRegular(path, O_RDONLY, fd);
    if (error == 0) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return error;
  }
  int OpenReadWrite(const std::string& path, int& fd) override { return OpenRegular(path, O_RDWR, fd); }

  // A file without a name (O_TMPFILE) vanishes by itself if the program
  // dies; where the file system has none, a named file beside the target
  // stands in, removed unless it is published.
  int CreateTemporary(const std::string& directory, int& fd) override {
    if (anonymousFiles_) {
      fd = RetryInterrupted([&] { return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666); });
      if (fd >= 0) return 0;
      // These three values are how open reports that O_TMPFILE is not supported here. Others, such
      // as EACCES or ENOSPC, would hit a named file too and are returned.
      if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    }
    for (int n = 0;; ++n) {
      const std::string path = UniqueName(directory, n);
      fd = RetryInterrupted([&] {
        return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      });
      if (fd >= 0) {
        named_[fd] = path;
        return 0;
      }
      // Only a taken name is worth another try. The numbers run from 0 to 1000, so after 1001
      // taken names the caller gets EEXIST.
      if (errno != EEXIST || n >= 1000) return errno;
    }
  }

  // The file gets a unique name beside the target first, which the rename
  // then moves over the target: linkat cannot replace a name.
  int Publish(int fd, const std::string& path) override {
    std::string temporary;
    if (const auto named = named_.find(fd); named != named_.end()) {
      temporary = named->second;
    } else {
      // A nameless file can be linked through its entry in /proc/self/fd; AT_SYMLINK_FOLLOW makes
      // linkat take the file behind that entry and not the entry itself.
      const std::string source = "/proc/self/fd/" + std::to_string(fd);
      for (int n = 0;; ++n) {
        temporary = UniqueName(DirectoryOf(path), n);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
        if (errno != EEXIST || n >= 1000) return errno;
      }
    }
    if (::rename(temporary.c_str(), path.c_str()) < 0) {
      const int error = errno;
      ::unlink(temporary.c_str());
      // Descriptor numbers are reused. An entry left in the map would make Close delete this path
      // on behalf of a later file with the same number.
      named_.erase(fd);
      return error;
    }
    named_.erase(fd);
    // An error from this step comes after the rename, so `path` already names the new file.
    return SyncDirectoryOf(path);
  }

  int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) override {
    const ssize_t n = RetryInterrupted([&] { return ::pread(fd, buffer, count, static_cast<off_t>(position)); });
    done = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? errno : 0;
  }

  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    const ssize_t n = RetryInterrupted([&] { return ::pwrite(fd, buffer, count, static_cast<off_t>(position)); });
    done = n < 0 ? 0 : static_cast<size_t>(n);
    return n < 0 ? errno : 0;
  }

  // copy_file_range where the kernel has it for these two files, else
  // through a buffer.
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    done = 0;
    if (kernelCopy_) {
      // With explicit offsets the kernel advances these two variables and leaves the descriptors'
      // own positions alone.
      loff_t in = static_cast<loff_t>(fromPosition);
      loff_t out = static_cast<loff_t>(toPosition);
      const ssize_t n = RetryInterrupted([&] { return ::copy_file_range(from, &in, to, &out, count, 0); });
      if (n >= 0) {
        done = static_cast<size_t>(n);
        return 0;
      }
      // These errors mean that the kernel cannot copy this way, so the buffer takes over, for this
      // call and for later ones on this object. Others, such as ENOSPC or EIO, are real failures
      // and are returned.
      if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
      kernelCopy_ = false;
    }
    // One call moves at most 1 MiB this way: asked for 3 MiB, it reports 1 MiB or less in `done`,
    // and the caller has to ask again for the rest.
    buffer_.resize(1 << 20);
    size_t got = 0;
    const size_t want = count < buffer_.size() ? count : buffer_.size();
    if (const int error = ReadAt(from, buffer_.data(), want, fromPosition, got); error != 0) return error;
    size_t put = 0;
    // A write may take less than it is given. If 600 of 1000 bytes go out first, the next turn
    // writes the other 400 at toPosition + 600. `done` is set only when all of them are written.
    while (put < got) {
      size_t n = 0;
      if (const int error = WriteAt(to, buffer_.data() + put, got - put, toPosition + put, n); error != 0) return error;
      put += n;
    }
    done = got;
    return 0;
  }

  int Sync(int fd) override {
    writeback_.Drain(fd);
    return RetryInterrupted([&] { return ::fdatasync(fd); }) < 0 ? errno : 0;
  }

  void StartWriteback(int fd, uint64_t position, uint64_t length) override { writeback_.Start(fd, position, length); }

  int Truncate(int fd, uint64_t length) override {
    return RetryInterrupted([&] { return ::ftruncate(fd, static_cast<off_t>(length)); }) < 0 ? errno : 0;
  }

  int SetMode(int fd, uint32_t mode) override { return ::fchmod(fd, static_cast<mode_t>(mode)) < 0 ? errno : 0; }

  // An open-file-description lock, the kind the full-screen program takes.
  int Lock(int fd) override {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // F_OFD_SETLK does not wait. Start and length are zero from the initialiser, which covers the
    // file to its end however far it grows. A conflict may be reported as EACCES or EAGAIN; on
    // Linux the latter equals EWOULDBLOCK, so callers see one value.
    return ::fcntl(fd, F_OFD_SETLK, &lock) < 0 ? (errno == EACCES ? EWOULDBLOCK : errno) : 0;
  }

  int StatHandle(int fd, FileInfo& info) override {
    struct stat st {};
    if (::fstat(fd, &st) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  int Stat(const std::string& path, bool follow, FileInfo& info) override {
    struct stat st {};
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  // Never retried: after close returns, fd is gone even on EINTR.
  int Close(int fd) override {
    writeback_.Drain(fd);
    // A file still in the map was never published, so its name goes now, as a nameless file would
    // vanish by itself.
    if (const auto named = named_.find(fd); named != named_.end()) {
      ::unlink(named->second.c_str());
      named_.erase(named);
    }
    return ::close(fd) < 0 && errno != EINTR ? errno : 0;
  }

  int OpenDirectory(const std::string& path, int& fd) override {
    fd = RetryInterrupted([&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    return fd < 0 ? errno : 0;
  }

  int OpenDirectoryAt(int directory, const std::string& name, int& fd) override {
    fd = RetryInterrupted([&] {
      return ::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    });
    return fd < 0 ? errno : 0;
  }

  int MakeDirectoryAt(int directory, const std::string& name) override {
    return ::mkdirat(directory, name.c_str(), 0777) < 0 ? errno : 0;
  }

  int CreateFileAt(int directory, const std::string& name, int& fd) override {
    fd = RetryInterrupted([&] {
      // O_EXCL makes the call fail on a taken name, a link included, so an existing file is never
      // opened or cut short.
      return ::openat(directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    });
    return fd < 0 ? errno : 0;
  }

  int RemoveAt(int directory, const std::string& name) override {
    return ::unlinkat(directory, name.c_str(), 0) < 0 ? errno : 0;
  }

  int StatAt(int directory, const std::string& name, FileInfo& info) override {
    struct stat st {};
    if (::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) < 0) return errno;
    Describe(st, info);
    return 0;
  }

  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return errno;
    names.clear();
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
      // readdir returns null both at the end and on an error, and only errno tells them apart. It
      // must be zero before each call, whatever the lines above did to it.
      errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
  }

 private:
  // The process id keeps programs running side by side apart, and n keeps one program's files
  // apart: process 42 gets ".jox-pak-42-0", then ".jox-pak-42-1".
  static std::string UniqueName(const std::string& directory, int n) {
    return directory + "/.jox-pak-" + std::to_string(::getpid()) + "-" + std::to_string(n);
  }

  bool anonymousFiles_;
  std::map<int, std::string> named_;  // temporary files that have a name
  BackgroundWriteback writeback_;
  bool kernelCopy_ = true;
  std::vector<unsigned char> buffer_;
};

}  // namespace

std::unique_ptr<FileSystem> MakeHostFileSystem(bool anonymousFiles) {
  return std::make_unique<HostFileSystem>(anonymousFiles);
}

}  // namespace jox_pak
