#include "paklib/new_pack_file.h"

#include <cerrno>

#include "core/shown_name.h"
#include "paklib/after_commit.h"
#include "paklib/failure.h"
#include "paklib/record_writing.h"

namespace paklib {
namespace {

// The existing pack a new one replaces, held under a shared lock until the
// new one has its name: a program that holds the pack for its own edits (a
// lock of its own) would go on writing into a file nobody sees, so such a
// pack is not replaced.
std::optional<OpenFile> HoldReplaced(host_files::FileSystem& files, const std::string& path) {
  host_files::FileInfo named;
  const int looked = files.Stat(path, true, named);
  if (looked == ENOENT) return std::nullopt;
  if (looked != 0) FailIo(path, "cannot look at it", looked);
  if (named.kind != host_files::FileKind::File) return std::nullopt;
  return OpenFile::ForReplacing(files, path);
}

// What may be replaced at `path`, held unless the caller holds it.
std::optional<OpenFile> HoldTarget(host_files::FileSystem& files, const std::string& path, bool callerHoldsTarget) {
  RequireReplaceable(files, path);
  return callerHoldsTarget ? std::nullopt : HoldReplaced(files, path);
}

}  // namespace

void RequireReplaceable(host_files::FileSystem& files, const std::string& path) {
  host_files::FileInfo named;
  const int looked = files.Stat(path, false, named);
  if (looked != 0 && looked != ENOENT) FailIo(path, "cannot look at it", looked);
  if (looked == 0 && named.kind == host_files::FileKind::Link)
    throw Failure(ExitCode::Io, core::ShownName(path) + ": is a symbolic link; a pack is never replaced through one: name the file it "
                                       "leads to, so that the link stays");
  // Nor in place of a FIFO, a device or a socket: a name of the system's.
  if (looked == 0 && named.kind == host_files::FileKind::Other)
    throw Failure(ExitCode::Io, core::ShownName(path) + ": is no regular file (a FIFO, a device or a socket); nothing was replaced");
}

NewPackFile::NewPackFile(host_files::FileSystem& files, const std::string& path, bool callerHoldsTarget)
    : files_(files), path_(path), held_(HoldTarget(files, path, callerHoldsTarget)),
      file_(OpenFile::Temporary(files, host_files::DirectoryOf(path), path)) {}

void NewPackFile::CheckTarget(host_files::FileSystem& files, const std::string& path) {
  HoldTarget(files, path, false);
  OpenFile::CheckTemporary(files, host_files::DirectoryOf(path), path);
}

void NewPackFile::Finish(const std::vector<core::PackEntry>& records, uint64_t dirOffset) {
  WriteRecords(file_, {records}, dirOffset);
  core::PackHeader header;
  header.magic = core::kPackMagic;
  header.dirOffset = static_cast<int32_t>(dirOffset);
  header.dirLength = static_cast<int32_t>(core::kRecordBytes * records.size());
  uint8_t headerBytes[core::kHeaderBytes];
  core::EncodeHeader(header, headerBytes);
  file_.WriteAll(headerBytes, core::kHeaderBytes, 0);
  Publish();
}

void NewPackFile::Publish() {
  host_files::FileInfo replaced;
  const int error = files_.Stat(path_, true, replaced);
  if (error == 0 && replaced.kind == host_files::FileKind::File) file_.SetOwnerAndMode(replaced);
  if (error != 0 && error != ENOENT) FailIo(path_, "cannot look at it", error);
  file_.Sync();
  file_.Publish(path_);
  AfterCommit(kMayNotSurvive, [&] {
    if (const int synced = files_.SyncDirectoryOf(path_); synced != 0)
      FailIo(path_, "cannot make its new name durable", synced);
  });
  AfterCommit(kOnTheDisk, [&] { file_.Close(); });
}

}  // namespace paklib
