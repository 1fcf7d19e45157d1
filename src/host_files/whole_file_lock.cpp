/*
 * Takes and drops a lock on a whole file without waiting, and compares a held descriptor with what
 * a name leads to now.
 */
#include "host_files/whole_file_lock.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "host_files/retry_interrupted.h"

namespace host_files {
namespace {

int SetLock(int fd, short type) {
  // Start and length stay 0, which covers the file however far it grows; F_OFD_SETLK also demands
  // an l_pid of 0.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  if (RetryInterrupted([&] { return ::fcntl(fd, F_OFD_SETLK, &lock); }) == 0) return 0;
  // A lock in the way may be reported as either code.
  return errno == EACCES ? EAGAIN : errno;
}

}  // namespace

int TakeWholeFileLock(int fd, bool exclusive) { return SetLock(fd, exclusive ? F_WRLCK : F_RDLCK); }

void ReleaseWholeFileLock(int fd) { SetLock(fd, F_UNLCK); }

int NameStillLeadsTo(int at, const char* name, int fd, int flags) {
  struct stat held {}, named {};
  if (::fstat(fd, &held) < 0) return errno;
  if (RetryInterrupted([&] { return ::fstatat(at, name, &named, flags); }) < 0)
    return errno == ENOENT || errno == ENOTDIR ? ESTALE : errno;
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 0 : ESTALE;
}

}  // namespace host_files
