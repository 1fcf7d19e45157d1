// An open file that closes itself, with the checked reads and writes the
// verbs use: every failure becomes a Failure that names the file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "host_files/file_system.h"

namespace paklib {

class OpenFile {
 public:
  // `durable`: the file will be synced, so its long writes are handed to
  // the disk as they go.
  OpenFile(host_files::FileSystem& files, int fd, std::string name, bool durable = false)
      : files_(&files), fd_(fd), name_(std::move(name)), durable_(durable) {}
  OpenFile(OpenFile&& other) noexcept
      : files_(other.files_), fd_(other.fd_), name_(std::move(other.name_)), durable_(other.durable_),
        measured_(other.measured_) {
    other.fd_ = -1;
  }
  OpenFile& operator=(OpenFile&&) = delete;
  ~OpenFile();

  static OpenFile ForReading(host_files::FileSystem& files, const std::string& path);
  static OpenFile ForWriting(host_files::FileSystem& files, const std::string& path);
  // For writing and locked against other editors: opened again when the
  // name was given to another file before the lock was taken, so that the
  // file changed is the one the name leads to. Fails in words when another
  // program holds the file, or when it is read only: its owner may not
  // write it (whoever runs the verb, root too) or it lies on a read-only
  // mount.
  static OpenFile ForChanging(host_files::FileSystem& files, const std::string& path);
  // For reading and under a shared lock, the same way: a pack that a new
  // one is about to replace, so that no other program holds it for changes
  // meanwhile. Fails in words when another program holds it so, or when
  // its owner may not write it (read only, as to ForChanging).
  static OpenFile ForReplacing(host_files::FileSystem& files, const std::string& path);
  // A nameless file in `directory` that becomes `name` when published.
  static OpenFile Temporary(host_files::FileSystem& files, const std::string& directory, const std::string& name);
  // For a dry run: fails as Temporary would, making nothing.
  static void CheckTemporary(host_files::FileSystem& files, const std::string& directory, const std::string& name);
  // A file read for the size it was measured at (one going into a pack):
  // one that ends sooner shrank meanwhile, which is no damage but a read
  // that failed.
  static OpenFile Measured(host_files::FileSystem& files, int fd, std::string name);

  const std::string& Name() const { return name_; }
  int Descriptor() const { return fd_; }
  host_files::FileSystem& Files() const { return *files_; }
  host_files::FileInfo Info();

  // Exactly count bytes at position; a file that ends first fails.
  void ReadExact(void* buffer, size_t count, uint64_t position);
  void WriteAll(const void* buffer, size_t count, uint64_t position);
  // Copies count bytes of `from` at fromPosition to position; `progress`
  // is told each piece's length.
  void CopyFrom(OpenFile& from, uint64_t fromPosition, uint64_t position, uint64_t count,
                const std::function<void(uint64_t)>& progress = {});
  void Sync();
  void Truncate(uint64_t length);
  // The owner, group and permissions of the file it is to replace.
  void SetOwnerAndMode(const host_files::FileInfo& like);
  // Makes the (synced) temporary file `path`.
  void Publish(const std::string& path);
  // A close whose failure is reported; the destructor closes quietly.
  void Close();

 private:
  static OpenFile Locked(host_files::FileSystem& files, const std::string& path, bool exclusive);
  void HandToDisk(uint64_t position, uint64_t length);
  // The file ended at `position`, short of `end`.
  [[noreturn]] void FailShort(uint64_t position, uint64_t end) const;

  host_files::FileSystem* files_;
  int fd_;
  std::string name_;
  bool durable_;
  bool measured_ = false;
  uint64_t unhandedStart_ = 0;  // written, not yet handed to the disk
  uint64_t unhandedEnd_ = 0;
};

}  // namespace paklib
