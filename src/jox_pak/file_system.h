// The one door from jox-pak to the host's files. Every call returns 0 or an
// errno value; none retries or reports on its own. Tests put a wrapper here
// that fails a chosen call or loses power after it, to prove that a pack is
// always whole.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/file_identity.h"

namespace jox_pak {

enum class FileKind { File, Directory, Link, Other };

struct FileInfo {
  FileKind kind = FileKind::Other;
  uint64_t size = 0;
  uint32_t mode = 0;  // permission bits
  core::FileIdentity identity;
};

// The calls that take part in failure tests, one per kind.
enum class FileCall {
  Open,
  CreateTemporary,
  Publish,
  Read,
  Write,
  Copy,
  Sync,
  Truncate,
  SetMode,
  Lock,
  Stat,
  Close,
  MakeDirectory,
  Remove,
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // An existing regular file, for reading, or for reading and writing
  // (EINVAL for anything else, EISDIR for a directory). Both follow
  // links: the pack is used as the user named it.
  virtual int OpenRead(const std::string& path, int& fd) = 0;
  virtual int OpenReadWrite(const std::string& path, int& fd) = 0;
  // A new file without a name in `directory`, for reading and writing; it
  // vanishes when closed unless published.
  virtual int CreateTemporary(const std::string& directory, int& fd) = 0;
  // Gives the temporary file `fd` the name `path` in one step, replacing a
  // file of that name, and makes the new name durable. The file's data must
  // be durable (Sync) before.
  virtual int Publish(int fd, const std::string& path) = 0;
  // One read or write at a position; `done` may be less than count. A read
  // of 0 bytes is the end of the file.
  virtual int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) = 0;
  virtual int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) = 0;
  // Copies up to count bytes between files inside the kernel where it can.
  // `done` 0 with result 0: the source ended.
  virtual int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) = 0;
  // Makes the file's data durable, and the metadata needed to read it back.
  virtual int Sync(int fd) = 0;
  // A hint: starts writing [position, position + length) to the disk
  // without waiting, so that the Sync at the end has less left to do.
  virtual void StartWriteback(int /*fd*/, uint64_t /*position*/, uint64_t /*length*/) {}
  virtual int Truncate(int fd, uint64_t length) = 0;
  // Sets the permission bits.
  virtual int SetMode(int fd, uint32_t mode) = 0;
  // An exclusive advisory lock on the whole file, held until fd is closed
  // (EWOULDBLOCK when another program holds one).
  virtual int Lock(int fd) = 0;
  virtual int StatHandle(int fd, FileInfo& info) = 0;
  // Follows a link at the end of path unless `follow` is false.
  virtual int Stat(const std::string& path, bool follow, FileInfo& info) = 0;
  // Releases fd whatever the result.
  virtual int Close(int fd) = 0;

  // Below an open directory, never through a link: `name` is one level.
  // OpenDirectory follows links (the directory the user named);
  // OpenDirectoryAt refuses a link with ELOOP or ENOTDIR.
  virtual int OpenDirectory(const std::string& path, int& fd) = 0;
  virtual int OpenDirectoryAt(int directory, const std::string& name, int& fd) = 0;
  virtual int MakeDirectoryAt(int directory, const std::string& name) = 0;
  // Makes a new regular file for writing (EEXIST when the name is taken).
  virtual int CreateFileAt(int directory, const std::string& name, int& fd) = 0;
  // Removes the name of a file (not a directory).
  virtual int RemoveAt(int directory, const std::string& name) = 0;
  virtual int StatAt(int directory, const std::string& name, FileInfo& info) = 0;
  // The names in a directory, "." and ".." left out, in no order.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
};

// The directory that `path` lies in ("." for a bare name).
inline std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The POSIX file system of the host. Without `anonymousFiles` new files are
// made with a name from the start, as on a file system that has no
// nameless ones.
std::unique_ptr<FileSystem> MakeHostFileSystem(bool anonymousFiles = true);

}  // namespace jox_pak
