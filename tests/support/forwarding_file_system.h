// A host file system for tests that passes every call to a real one after
// asking Before(call): a non-zero errno from it is returned instead of
// making the call (a closed handle is released all the same, as a real
// close does). The counting, failing and crashing file systems derive from it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host_files/file_system.h"
#include "host_files/posix_file_system.h"

namespace jox_test {

// The calls, one kind per call of the interface (StatFrom counts as Stat
// and OpenFrom as Open: the same question, asked from a directory).
enum class Call {
  // Enumerators take their values from their order, starting at 0, and kCallKinds is worked out
  // from PutInPlace. A new kind therefore goes before PutInPlace, or kCallKinds must be changed to
  // name the new last one.
  Open, CreateTemporary, Publish, SyncDirectoryOf, Read, Write, Seek, ReadAt, WriteAt, CopyAt, Truncate, Sync,
  SetOwnerAndMode, Lock, StatHandle, Close, Stat, NameLeadsTo, MakeDirectory, Rename, Remove, ListDirectory, FreeSpace,
  WorkingDirectory, ExecutablePath, OpenDirectory, OpenBelow, OpenDirectoryBelow, MakeDirectoryBelow, RemoveBelow,
  StatBelow, CreateReplacementBelow, PutInPlace,
};
// PutInPlace has the value 32, so this is 33: an array of this size can be indexed by any Call
// converted to size_t.
inline constexpr size_t kCallKinds = static_cast<size_t>(Call::PutInPlace) + 1;

// Whether a test's syncs reach the disk. Tests that run a change hundreds
// of times skip them: what is durable is the crash model's to say, and a
// loaded disk would only slow them down.
enum class DiskSyncs { Made, Skipped };

// A derived class has two places to step in. Overriding Before acts on the calls by kind alone;
// overriding one method gives access to its arguments and results, as FailingFileSystem does for
// Write and LateLockFileSystem for Lock. Such an override should end in the method here rather
// than in Inner(), or Before is not asked and the call goes uncounted.
class ForwardingFileSystem : public host_files::FileSystem {
 public:
  // `inner` must not be null, since the methods use it unchecked. As it is shared, several
  // wrappers can stand over one file system, or one wrapper over another.
  explicit ForwardingFileSystem(std::shared_ptr<host_files::FileSystem> inner = host_files::MakePosixFileSystem(),
                                DiskSyncs syncs = DiskSyncs::Made)
      : inner_(std::move(inner)), syncs_(syncs) {}

  // When Before fails the call, `fd` keeps whatever the caller had in it, so it means something
  // only after a return of 0. The other methods that fill in a handle, a path or an info behave
  // the same way.
  int Open(const std::string& path, host_files::OpenMode how, int& fd) override {
    if (const int error = Before(Call::Open); error != 0) return error;
    return inner_->Open(path, how, fd);
  }
  int CreateTemporary(const std::string& directory, int& fd) override {
    if (const int error = Before(Call::CreateTemporary); error != 0) return error;
    return inner_->CreateTemporary(directory, fd);
  }
  int Publish(int fd, const std::string& path) override {
    if (const int error = Before(Call::Publish); error != 0) return error;
    return inner_->Publish(fd, path);
  }
  // Before is asked even when syncs are skipped, so a skipped sync still has its place in the
  // count and can still be made to fail; otherwise it reports success.
  int SyncDirectoryOf(const std::string& path) override {
    if (const int error = Before(Call::SyncDirectoryOf); error != 0) return error;
    return syncs_ == DiskSyncs::Made ? inner_->SyncDirectoryOf(path) : 0;
  }
  // `done` is cleared before Before is asked, so that a call failed there reports no bytes instead
  // of a number left from the caller's previous read.
  int Read(int fd, void* buffer, size_t count, size_t& done) override {
    done = 0;
    if (const int error = Before(Call::Read); error != 0) return error;
    return inner_->Read(fd, buffer, count, done);
  }
  // The cleared `done` matters to FailingFileSystem too: its Limited subtracts `done` from the
  // room left even after an error. With 10 bytes of room and a stale 50 in `done`, a failed write
  // would wrap the unsigned room round to a huge number.
  int Write(int fd, const void* buffer, size_t count, size_t& done) override {
    done = 0;
    if (const int error = Before(Call::Write); error != 0) return error;
    return inner_->Write(fd, buffer, count, done);
  }
  int Seek(int fd, uint64_t position) override {
    if (const int error = Before(Call::Seek); error != 0) return error;
    return inner_->Seek(fd, position);
  }
  int ReadAt(int fd, void* buffer, size_t count, uint64_t position, size_t& done) override {
    done = 0;
    if (const int error = Before(Call::ReadAt); error != 0) return error;
    return inner_->ReadAt(fd, buffer, count, position, done);
  }
  int WriteAt(int fd, const void* buffer, size_t count, uint64_t position, size_t& done) override {
    done = 0;
    if (const int error = Before(Call::WriteAt); error != 0) return error;
    return inner_->WriteAt(fd, buffer, count, position, done);
  }
  // One call of its own kind, though it both reads and writes: a plan set for Read or Write does
  // not count it.
  int CopyAt(int from, uint64_t fromPosition, int to, uint64_t toPosition, size_t count, size_t& done) override {
    done = 0;
    if (const int error = Before(Call::CopyAt); error != 0) return error;
    return inner_->CopyAt(from, fromPosition, to, toPosition, count, done);
  }
  int Truncate(int fd, uint64_t length) override {
    if (const int error = Before(Call::Truncate); error != 0) return error;
    return inner_->Truncate(fd, length);
  }
  int SetOwnerAndMode(int fd, const host_files::FileInfo& like) override {
    if (const int error = Before(Call::SetOwnerAndMode); error != 0) return error;
    return inner_->SetOwnerAndMode(fd, like);
  }
  // LateLockFileSystem runs its hook before coming here, so the hook has finished by the time
  // Before is asked and the host takes the lock.
  int Lock(int fd, const std::string& path, bool exclusive) override {
    if (const int error = Before(Call::Lock); error != 0) return error;
    return inner_->Lock(fd, path, exclusive);
  }
  int NameLeadsTo(const std::string& path, int fd) override {
    if (const int error = Before(Call::NameLeadsTo); error != 0) return error;
    return inner_->NameLeadsTo(path, fd);
  }
  int StatHandle(int fd, host_files::FileInfo& info) override {
    if (const int error = Before(Call::StatHandle); error != 0) return error;
    return inner_->StatHandle(fd, info);
  }
  int Stat(const std::string& path, bool follow, host_files::FileInfo& info) override {
    if (const int error = Before(Call::Stat); error != 0) return error;
    return inner_->Stat(path, follow, info);
  }
  int MakeDirectory(const std::string& path) override {
    if (const int error = Before(Call::MakeDirectory); error != 0) return error;
    return inner_->MakeDirectory(path);
  }
  int Rename(const std::string& from, const std::string& to) override {
    if (const int error = Before(Call::Rename); error != 0) return error;
    return inner_->Rename(from, to);
  }
  int Remove(const std::string& path) override {
    if (const int error = Before(Call::Remove); error != 0) return error;
    return inner_->Remove(path);
  }
  // A failure from Before leaves `names` as it was passed in, not emptied.
  int ListDirectory(const std::string& path, std::vector<host_files::ListedName>& names) override {
    if (const int error = Before(Call::ListDirectory); error != 0) return error;
    return inner_->ListDirectory(path, names);
  }
  // FailingFileSystem calls this first and puts in its own number only after a 0, so a planned
  // failure wins over a free space that was set.
  int FreeSpace(const std::string& path, uint64_t& bytes) override {
    if (const int error = Before(Call::FreeSpace); error != 0) return error;
    return inner_->FreeSpace(path, bytes);
  }
  // A look, as Stat is.
  int MayCreateIn(const std::string& directory) override {
    // Stat, MayCreateIn and StatFrom share one count. With the second Stat planned to fail, a Stat
    // followed by a MayCreateIn fails in the MayCreateIn.
    if (const int error = Before(Call::Stat); error != 0) return error;
    return inner_->MayCreateIn(directory);
  }
  int WorkingDirectory(std::string& path) override {
    if (const int error = Before(Call::WorkingDirectory); error != 0) return error;
    return inner_->WorkingDirectory(path);
  }
  int ExecutablePath(std::string& path) override {
    if (const int error = Before(Call::ExecutablePath); error != 0) return error;
    return inner_->ExecutablePath(path);
  }
  int OpenDirectory(const std::string& path, int& fd) override {
    if (const int error = Before(Call::OpenDirectory); error != 0) return error;
    return inner_->OpenDirectory(path, fd);
  }
  // Counted apart from Open, so FailingFileSystem's count of file calls passes over it, while
  // later reads and writes on the handle it gives are counted.
  int OpenBelow(int at, const host_files::Levels& levels, host_files::OpenMode how, int& fd, host_files::FileInfo& info) override {
    if (const int error = Before(Call::OpenBelow); error != 0) return error;
    return inner_->OpenBelow(at, levels, how, fd, info);
  }
  int OpenDirectoryBelow(int at, const host_files::Levels& levels, int& fd) override {
    if (const int error = Before(Call::OpenDirectoryBelow); error != 0) return error;
    return inner_->OpenDirectoryBelow(at, levels, fd);
  }
  int MakeDirectoryBelow(int at, const host_files::Levels& levels) override {
    if (const int error = Before(Call::MakeDirectoryBelow); error != 0) return error;
    return inner_->MakeDirectoryBelow(at, levels);
  }
  int RemoveBelow(int at, const host_files::Levels& levels) override {
    if (const int error = Before(Call::RemoveBelow); error != 0) return error;
    return inner_->RemoveBelow(at, levels);
  }
  int StatBelow(int at, const host_files::Levels& levels, host_files::FileInfo& info) override {
    if (const int error = Before(Call::StatBelow); error != 0) return error;
    return inner_->StatBelow(at, levels, info);
  }
  int CreateReplacementBelow(int at, const host_files::Levels& levels, int& fd, host_files::FileInfo& info) override {
    if (const int error = Before(Call::CreateReplacementBelow); error != 0) return error;
    return inner_->CreateReplacementBelow(at, levels, fd, info);
  }
  int PutInPlace(int fd) override {
    if (const int error = Before(Call::PutInPlace); error != 0) return error;
    return inner_->PutInPlace(fd);
  }
  int StatFrom(int at, const std::string& relative, host_files::FileInfo& info) override {
    if (const int error = Before(Call::Stat); error != 0) return error;
    return inner_->StatFrom(at, relative, info);
  }
  // Shares its count with Open: after one Open, an OpenFrom is the second call of that kind.
  int OpenFrom(int at, const std::string& relative, bool sequential, int& fd) override {
    if (const int error = Before(Call::Open); error != 0) return error;
    return inner_->OpenFrom(at, relative, sequential, fd);
  }
  // As in SyncDirectoryOf, Before comes ahead of the choice to skip, so the n-th call is the same
  // one with syncs made or skipped.
  int Sync(int fd) override {
    if (const int error = Before(Call::Sync); error != 0) return error;
    return syncs_ == DiskSyncs::Made ? inner_->Sync(fd) : 0;
  }
  // With no return value there is no way to hand back an errno, so Before is not asked and this
  // call takes no place in any count.
  void StartWriteback(int fd, uint64_t offset, uint64_t length, bool durable) override {
    if (syncs_ == DiskSyncs::Made) inner_->StartWriteback(fd, offset, length, durable);
  }
  // The inner close runs whatever Before says, so a planned failure leaks no handle in a test that
  // repeats a change many times. The error from Before takes precedence: if it gives EIO and the
  // host closes with 0, the caller sees EIO.
  int Close(int fd) override {
    const int error = Before(Call::Close);
    const int closed = inner_->Close(fd);
    return error != 0 ? error : closed;
  }

 protected:
  // 0 lets the call through; an errno fails it without reaching the host.
  virtual int Before(Call) { return 0; }
  // Calls made through this go round both Before and the skipping of syncs, so a derived class can
  // reach the host without disturbing its own count.
  host_files::FileSystem& Inner() { return *inner_; }

 private:
  std::shared_ptr<host_files::FileSystem> inner_;
  DiskSyncs syncs_;
};

}  // namespace jox_test
