// The one door from both programs to the host's files: the DOS layer of the
// virtual PC and the pack library reach every host file through it. Every
// call returns 0 or an errno value (EINTR never: interrupted calls are made
// again); none reports on its own. Host paths are UTF-8. Tests put a wrapper
// here (tests/support) that counts calls, fails a chosen one or loses power
// after it, to prove that every failure path keeps a pack whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/file_identity.h"

namespace host_files {

enum class FileKind { File, Directory, Link, Other };

struct FileInfo {
  FileKind kind = FileKind::Other;
  uint64_t size = 0;
  uint32_t mode = 0;  // permission bits
  uint32_t owner = 0;
  uint32_t group = 0;
  core::FileIdentity identity;

  // The owner's permission bits, which the DOS layer checks itself because
  // a process running as root would pass any test the host makes.
  bool OwnerCanRead() const { return (mode & 0400) != 0; }
  bool OwnerCanWrite() const { return (mode & 0200) != 0; }
};

struct ListedName {
  std::string name;
  std::optional<FileKind> kind;
};

// How a file is opened by name: Read, Write and ReadWrite an existing one;
// Create makes or empties it, CreateNew makes it only when no file of that
// name exists (EEXIST), Make makes it when missing and keeps what an
// existing one holds, all three for reading and writing.
enum class OpenMode { Read, Write, ReadWrite, Create, CreateNew, Make };

// Below a held-open directory: the directories to go through, then the
// name to open, make or describe.
using Levels = std::vector<std::string>;

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Files by name. Open opens regular files only (EISDIR for a directory,
  // EINVAL for anything else), follows links (the file as the user named
  // it) and never blocks on a FIFO.
  virtual int Open(const std::string& path, OpenMode how, int& fd) = 0;
  // A new file without a name in `directory`, for reading and writing; it
  // vanishes when closed unless published.
  virtual int CreateTemporary(const std::string& directory, int& fd) = 0;
  // Gives the temporary file `fd` the name `path` in one step, replacing a
  // file of that name. The file's data must be durable (Sync) before, and
  // SyncDirectoryOf(path) makes the new name durable after: the rename is
  // a change's commit point, and a failure after it fails a change made.
  virtual int Publish(int fd, const std::string& path) = 0;
  // Makes the names in the directory `path` lies in durable (its fsync).
  virtual int SyncDirectoryOf(const std::string& path) = 0;

  // Data. Read and Write go on from the handle's position, which Seek
  // sets; the ...At calls name their position and leave it alone. `done`
  // may be less than count; a read of 0 bytes is the end of the file.
  virtual int Read(int fd, void* buffer, size_t count, size_t& done) = 0;
  virtual int Write(int fd, const void* buffer, size_t count, size_t& done) = 0;
  virtual int Seek(int fd, uint64_t position) = 0;
  virtual int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) = 0;
  virtual int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) = 0;
  // Copies up to count bytes between files inside the kernel where it can.
  // `done` 0 with result 0: the source ended.
  virtual int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) = 0;
  virtual int Truncate(int fd, uint64_t length) = 0;
  // Makes the file's data durable, and the metadata needed to read it back;
  // reports a failure of a background sync of fd too.
  virtual int Sync(int fd) = 0;
  // Starts writing the bytes written at [offset, offset + length) to the
  // disk without waiting, so that a later Sync has less left to do.
  // `durable`: the writer will Sync the file, and its data is made durable
  // meanwhile; else a hint only. Errors are those of the writing itself,
  // which Sync or Close report.
  virtual void StartWriteback(int fd, uint64_t offset, uint64_t length, bool durable) = 0;
  // Gives the file the owner and group of `like` as far as the process may
  // (root may; others keep what they cannot give, as cp -p does), then its
  // permission bits.
  virtual int SetOwnerAndMode(int fd, const FileInfo& like) = 0;
  // Takes an advisory lock on the whole file for as long as fd is open (an
  // open-file-description lock, which other programs' record locks meet):
  // exclusive for a writer, shared for a reader. EAGAIN when another open
  // of the file holds a lock in the way; never waits. Then checks that
  // `path`, by which fd was opened, still leads to the locked file: ESTALE
  // (and no lock) when the file was replaced or removed between the open
  // and the lock, so that nobody changes a file the name no longer shows.
  virtual int Lock(int fd, const std::string& path, bool exclusive) = 0;
  virtual int StatHandle(int fd, FileInfo& info) = 0;
  // Releases fd whatever the result.
  virtual int Close(int fd) = 0;

  // Names. Stat follows a link at the end of path when `follow` says so.
  virtual int Stat(const std::string& path, bool follow, FileInfo& info) = 0;
  // 0 when `path` (links followed) leads to the file fd holds; ESTALE when
  // it leads to another file or to none.
  virtual int NameLeadsTo(const std::string& path, int fd) = 0;
  virtual int MakeDirectory(const std::string& path) = 0;
  // Gives `from` the name `to` in one step, replacing a file of that name,
  // and makes the change durable (the directory of `to` is synced).
  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Removes the name of a file (not a directory).
  virtual int Remove(const std::string& path) = 0;
  // The names in a directory, "." and ".." left out, in no order, each with
  // what the listing says it is (none where the file system does not say;
  // it may have changed since).
  virtual int ListDirectory(const std::string& path, std::vector<ListedName>& names) = 0;
  // Bytes free to an unprivileged user on the file system holding path.
  virtual int FreeSpace(const std::string& path, uint64_t& bytes) = 0;
  // 0 when this process may make files in `directory`, else the error a
  // create there would meet (EROFS, EACCES, ENOENT...); nothing is made.
  virtual int MayCreateIn(const std::string& directory) = 0;
  // The process's current directory and its executable's path.
  virtual int WorkingDirectory(std::string& path) = 0;
  virtual int ExecutablePath(std::string& path) = 0;

  // Below a held-open directory, so that names below it are resolved from
  // it and never again through its path. OpenDirectory follows the path's
  // links: a directory is used as it was named. Close releases it.
  virtual int OpenDirectory(const std::string& path, int& fd) = 0;
  // No symbolic link is followed on the way below `at` (ELOOP) nor at the
  // end, and no level leaves `at`. OpenBelow opens regular files only
  // (ELOOP for a link, EISDIR or EACCES for anything else) and describes
  // the file it opened in `info`; OpenDirectoryBelow refuses a link or a
  // file with ELOOP or ENOTDIR; StatBelow describes a link as a link.
  virtual int OpenBelow(int at, const Levels& levels, OpenMode how, int& fd, FileInfo& info) = 0;
  virtual int OpenDirectoryBelow(int at, const Levels& levels, int& fd) = 0;
  virtual int MakeDirectoryBelow(int at, const Levels& levels) = 0;
  virtual int RemoveBelow(int at, const Levels& levels) = 0;
  virtual int StatBelow(int at, const Levels& levels, FileInfo& info) = 0;
  // A new file without a name in the directory that holds `levels` below
  // `at` (reached as OpenBelow reaches it), for reading and writing, with
  // the mode a new file gets, described in `info`; PutInPlace then gives it the name `levels`
  // in one step, in place of the file there, so that a file is replaced as
  // a name and never written through another name of it (a hard link).
  // Closed before that, it vanishes. Neither step is made durable.
  virtual int CreateReplacementBelow(int at, const Levels& levels, int& fd, FileInfo& info) = 0;
  virtual int PutInPlace(int fd) = 0;
  // Stat of `relative` ("a/b") from the held-open directory `at`, links
  // followed: the kernel walks only the levels below it.
  virtual int StatFrom(int at, const std::string& relative, FileInfo& info) = 0;
  // Opens `relative` from the held-open directory `at` for reading, links
  // followed, in one call that looks at nothing: for a caller that has just
  // described the file (a read of anything but a file then fails, and a
  // FIFO put in its place never blocks the open). `sequential`: the file
  // is large and read from front to back, a hint for a larger readahead.
  virtual int OpenFrom(int at, const std::string& relative, bool sequential, int& fd) = 0;
};

// The directory that `path` lies in ("." for a bare name).
inline std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace host_files
