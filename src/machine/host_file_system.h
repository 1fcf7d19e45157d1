// The host's file system as the DOS layer sees it: the one narrow door out of
// the virtual PC to real files. Every call returns 0 or an errno value, and
// host paths are absolute UTF-8 ("/tmp/x"). Tests put a wrapper here that
// counts calls or fails a chosen one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace machine {

// How a host file is opened; Create makes or empties it, CreateNew makes it
// only when no file of that name exists (EEXIST), Make makes it when missing
// and keeps what an existing one holds, all for reading and writing.
enum class HostOpen { Read, Write, ReadWrite, Create, CreateNew, Make };

enum class HostKind { File, Directory, Other };

struct HostFileInfo {
  HostKind kind = HostKind::Other;
  // The owner's permission bits, checked by the DOS layer itself because a
  // process running as root would pass any test the host makes.
  bool ownerCanRead = false;
  bool ownerCanWrite = false;
  uint64_t size = 0;
  // Identity of the file, to tell two handles on one file apart from two files.
  uint64_t device = 0;
  uint64_t inode = 0;
};

class HostFileSystem {
 public:
  virtual ~HostFileSystem() = default;

  // Opens regular files only (anything else is ENOENT) and never blocks.
  virtual int Open(const std::string& path, HostOpen how, int& fd) = 0;
  // One host read or write; `done` may be less than count. A read of 0 bytes
  // is the end of the file.
  virtual int Read(int fd, void* buffer, size_t count, size_t& done) = 0;
  virtual int Write(int fd, const void* buffer, size_t count, size_t& done) = 0;
  virtual int Seek(int fd, uint64_t position) = 0;
  virtual int Truncate(int fd, uint64_t length) = 0;
  // Releases fd whatever the result.
  virtual int Close(int fd) = 0;
  virtual int Sync(int fd) = 0;
  // A hint: starts writing the bytes written at [offset, offset + length)
  // to the disk without waiting, so that a later Sync has less left to do;
  // `durable` for a file its writer syncs, whose data may then be made
  // durable meanwhile. Errors are those of the writing itself, which Sync
  // or Close report.
  virtual void StartWriteback(int /*fd*/, uint64_t /*offset*/, uint64_t /*length*/, bool /*durable*/) {}
  virtual int StatHandle(int fd, HostFileInfo& info) = 0;
  // Takes an advisory lock on the whole file for as long as fd is open (an
  // open-file-description lock, which other programs' record locks meet):
  // exclusive for a writer, shared for a reader. EAGAIN when another open
  // of the file holds a lock in the way; never waits.
  virtual int Lock(int fd, bool exclusive) = 0;
  // A directory held open, so that names below it are resolved from it and
  // never again through its path. The path's links are followed: a
  // directory is used as it was named. Close releases it.
  virtual int OpenDirectory(const std::string& path, int& fd) = 0;
  // Names below the held-open directory `at`: `levels` are the directories
  // to go through, then the name to open, make or describe. No symbolic link
  // is followed on the way (ELOOP) nor at the end: OpenBelow opens regular
  // files only (ELOOP for a link, EISDIR or EACCES for anything else),
  // StatBelow describes a link as HostKind::Other. OpenBelow describes the
  // file it opened in `info` (it has to look at it anyway).
  virtual int OpenBelow(int at, const std::vector<std::string>& levels, HostOpen how, int& fd, HostFileInfo& info) = 0;
  virtual int MakeDirectoryBelow(int at, const std::vector<std::string>& levels) = 0;
  virtual int StatBelow(int at, const std::vector<std::string>& levels, HostFileInfo& info) = 0;
  virtual int Stat(const std::string& path, HostFileInfo& info) = 0;
  // Stat of `relative` ("a/b") from the held-open directory `at`, links
  // followed: the kernel walks only the levels below it.
  virtual int StatFrom(int at, const std::string& relative, HostFileInfo& info) = 0;
  virtual int MakeDirectory(const std::string& path) = 0;
  // Gives `from` the name `to` in one step, replacing a file of that name,
  // and makes the change durable (the directory of `to` is synced).
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Removes the name of a file.
  virtual int Remove(const std::string& path) = 0;
  // Bytes free to an unprivileged user on the file system holding path.
  virtual int FreeSpace(const std::string& path, uint64_t& bytes) = 0;
  // The host process's current directory and its executable's path.
  virtual int WorkingDirectory(std::string& path) = 0;
  virtual int ExecutablePath(std::string& path) = 0;
};

// The POSIX file system of the host. Makes SIGXFSZ ignored (unless the
// process handles it): a write past the file-size limit fails with EFBIG.
std::shared_ptr<HostFileSystem> MakeRealFileSystem();

}  // namespace machine
