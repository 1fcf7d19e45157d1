/*
 * Owns one descriptor of the host file layer and turns that layer's error numbers into Failure
 * exceptions naming the file. The static functions open a path, create a temporary or take over a
 * descriptor, and the destructor closes whatever is still open. Reads, writes and copies take
 * explicit positions and loop until the whole count is done. Written ranges of a durable file pass
 * through HandToDisk, which starts them towards the disk early; a new file is then synced,
 * published under its name and closed, in that order.
 */
#include "paklib/open_file.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "core/shown_name.h"
#include "paklib/failure.h"

namespace paklib {

void FailIo(const std::string& name, const std::string& what, int error) {
  throw Failure(ExitCode::Io, core::ShownName(name) + ": " + what + ": " + std::strerror(error), error);
}

OpenFile::~OpenFile() {
  if (fd_ >= 0) files_->Close(fd_);
}

namespace {

// The host's open refuses what is no regular file with EINVAL.
// A pack its owner may not write is read only to every verb, to root as
// well, as it is to the full-screen program: both ask the host file layer's
// one rule (FileInfo::OwnerCanWrite). A read-only mount is read only too.
[[noreturn]] void FailReadOnly(const std::string& path, bool mount) {
  throw Failure(ExitCode::Io,
                core::ShownName(path) + (mount ? ": read only: it lies on a read-only mount; nothing was changed"
                                               : ": read only: its mode grants its owner no write permission (chmod u+w "
                                                 "lifts it); nothing was changed"),
                mount ? EROFS : EACCES);
}

[[noreturn]] void FailOpen(const std::string& path, const std::string& what, int error) {
  if (error == EINVAL) throw Failure(ExitCode::Io, core::ShownName(path) + ": " + what + ": not a regular file");
  FailIo(path, what, error);
}

}  // namespace

OpenFile OpenFile::ForReading(host_files::FileSystem& files, const std::string& path) {
  int fd = -1;
  if (const int error = files.Open(path, host_files::OpenMode::Read, fd); error != 0)
    FailOpen(path, "cannot open", error);
  return OpenFile(files, fd, path);
}

OpenFile OpenFile::ForWriting(host_files::FileSystem& files, const std::string& path) {
  int fd = -1;
  if (const int error = files.Open(path, host_files::OpenMode::ReadWrite, fd); error != 0) {
    if (error == EROFS) FailReadOnly(path, true);
    host_files::FileInfo info;
    // EACCES can also come from a folder on the way, so the advice about the mode is given only
    // when the file itself lacks the owner's write permission.
    if (error == EACCES && files.Stat(path, true, info) == 0 && !info.OwnerCanWrite()) FailReadOnly(path, false);
    FailOpen(path, "cannot open for writing", error);
  }
  OpenFile file(files, fd, path, true);
  // Root can open a file whatever its mode, so a successful open proves nothing; the mode is
  // checked again through the handle.
  if (!file.Info().OwnerCanWrite()) FailReadOnly(path, false);
  return file;
}

namespace {

[[noreturn]] void FailTemporary(const std::string& directory, const std::string& name, int error) {
  if (error == EROFS) FailReadOnly(name, true);
  FailIo(name, "cannot create a new file in " + core::ShownName(directory), error);
}

}  // namespace

OpenFile OpenFile::Temporary(host_files::FileSystem& files, const std::string& directory, const std::string& name) {
  int fd = -1;
  if (const int error = files.CreateTemporary(directory, fd); error != 0) FailTemporary(directory, name, error);
  return OpenFile(files, fd, name, true);
}

void OpenFile::CheckTemporary(host_files::FileSystem& files, const std::string& directory, const std::string& name) {
  // Shares its failure path with Temporary, so a dry run words the error as the real run would.
  if (const int error = files.MayCreateIn(directory); error != 0) FailTemporary(directory, name, error);
}

// Takes over fd, which the returned object closes. The flag changes what a short read means: see
// FailShort.
OpenFile OpenFile::Measured(host_files::FileSystem& files, int fd, std::string name) {
  OpenFile file(files, fd, std::move(name));
  file.measured_ = true;
  return file;
}

OpenFile OpenFile::ForChanging(host_files::FileSystem& files, const std::string& path) {
  return Locked(files, path, true);
}

OpenFile OpenFile::ForReplacing(host_files::FileSystem& files, const std::string& path) {
  return Locked(files, path, false);
}

OpenFile OpenFile::Locked(host_files::FileSystem& files, const std::string& path, bool exclusive) {
  // Each round trip means another program replaced the pack just now;
  // one that keeps doing so is not waited for.
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    // Opened anew in each round, because ESTALE means the handle no longer is the file that the
    // path names; the old handle closes as the round ends. A shared lock needs only a read handle.
    OpenFile file = exclusive ? ForWriting(files, path) : ForReading(files, path);
    const int error = files.Lock(file.fd_, path, exclusive);
    // A pack that may not be changed may not be replaced either.
    if (error == 0 && !exclusive && !file.Info().OwnerCanWrite()) FailReadOnly(path, false);
    if (error == 0) return file;
    if (error == EAGAIN)
      throw Failure(ExitCode::Io, core::ShownName(path) + ": another program has the pack open for changes", EAGAIN);
    if (error != ESTALE) FailIo(path, "cannot lock it", error);
    if (attempt == kAttempts)
      throw Failure(ExitCode::Io, core::ShownName(path) + ": another program keeps replacing the pack; nothing was changed");
  }
}

host_files::FileInfo OpenFile::Info() {
  host_files::FileInfo info;
  if (const int error = files_->StatHandle(fd_, info); error != 0) FailIo(name_, "cannot read its size", error);
  return info;
}

// A file whose size was taken beforehand has changed under the reader, an Io failure; otherwise
// the pack's own directory points past its end, so it is NotAPack.
void OpenFile::FailShort(uint64_t position, uint64_t end) const {
  if (measured_)
    throw Failure(ExitCode::Io, core::ShownName(name_) + ": it shrank to " + std::to_string(position) +
                                    " bytes while it was read (" + std::to_string(end) + " bytes when it was measured)");
  throw Failure(ExitCode::NotAPack,
                core::ShownName(name_) + ": the file ends at byte " + std::to_string(position) + ", before the data it names");
}

void OpenFile::ReadExact(void* buffer, size_t count, uint64_t position) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  // Kept for the message, since position moves on. Reading 10 bytes at 100 from a file of 104 gets
  // 4, then 0, and reports position 104 against end 110.
  const uint64_t end = position + count;
  while (count > 0) {
    size_t done = 0;
    if (const int error = files_->ReadAt(fd_, bytes, count, position, done); error != 0)
      FailIo(name_, "cannot read", error);
    if (done == 0) FailShort(position, end);
    bytes += done;
    count -= done;
    position += done;
  }
}

void OpenFile::WriteAll(const void* buffer, size_t count, uint64_t position) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    size_t done = 0;
    if (const int error = files_->WriteAt(fd_, bytes, count, position, done); error != 0)
      FailIo(name_, "cannot write", error);
    // No error but no progress either would loop forever, so it is reported as a full disk.
    if (done == 0) FailIo(name_, "cannot write", ENOSPC);
    if (durable_) HandToDisk(position, done);
    bytes += done;
    count -= done;
    position += done;
  }
}

void OpenFile::CopyFrom(OpenFile& from, uint64_t fromPosition, uint64_t position, uint64_t count,
                        const std::function<void(uint64_t)>& progress) {
  // Pieces small enough for a progress bar to move, large enough to cost
  // nothing.
  constexpr uint64_t kPiece = 4u << 20;
  const uint64_t end = fromPosition + count;
  while (count > 0) {
    const size_t want = static_cast<size_t>(count < kPiece ? count : kPiece);
    size_t done = 0;
    if (const int error = files_->CopyAt(from.fd_, fromPosition, fd_, position, want, done); error != 0)
      FailIo(name_, "cannot copy from " + core::ShownName(from.name_), error);
    // Nothing copied without an error means the source ended early, so the failure names the
    // source and not this file.
    if (done == 0) from.FailShort(fromPosition, end);
    if (durable_) HandToDisk(position, done);
    fromPosition += done;
    position += done;
    count -= done;
    // Progress gets the bytes of this step, not the running total; a step may be shorter than the
    // piece asked for.
    if (progress) progress(done);
  }
}

// Runs of written bytes go to the disk 8 MiB at a time: fewer, larger
// writes than one per piece, and the final sync waits for the last run only.
void OpenFile::HandToDisk(uint64_t position, uint64_t length) {
  constexpr uint64_t kRun = 4u << 20;
  // A write that does not continue the last one starts a new run. Writes at 0 and 1 MiB, 1 MiB
  // each, join into one run of 2 MiB; one at 10 MiB then starts afresh, and the earlier bytes are
  // left to Sync.
  if (position != unhandedEnd_) unhandedStart_ = position;
  unhandedEnd_ = position + length;
  if (unhandedEnd_ - unhandedStart_ < kRun) return;
  // Only a head start, so its outcome is not looked at: durability rests on Sync, which reports
  // errors.
  files_->StartWriteback(fd_, unhandedStart_, unhandedEnd_ - unhandedStart_, true);
  unhandedStart_ = unhandedEnd_;
}

void OpenFile::Sync() {
  if (const int error = files_->Sync(fd_); error != 0) FailIo(name_, "cannot make it durable", error);
}

void OpenFile::Truncate(uint64_t length) {
  if (const int error = files_->Truncate(fd_, length); error != 0) FailIo(name_, "cannot cut it", error);
}

void OpenFile::SetOwnerAndMode(const host_files::FileInfo& like) {
  if (const int error = files_->SetOwnerAndMode(fd_, like); error != 0)
    FailIo(name_, "cannot set its owner and permissions", error);
}


void OpenFile::Publish(const std::string& path) {
  if (const int error = files_->Publish(fd_, path); error != 0)
    FailIo(path, "cannot give the new file its name", error);
}

void OpenFile::Close() {
  const int fd = fd_;
  // Cleared before the close, so that the destructor does not close the same number again when
  // this throws.
  fd_ = -1;
  if (const int error = files_->Close(fd); error != 0) FailIo(name_, "cannot close", error);
}

}  // namespace paklib
