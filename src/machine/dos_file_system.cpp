/*
 * Answers DOS file calls with host calls. To open a file, a name is resolved against the current
 * directory, checked with a stat and given a slot in the handle table, whose index is the DOS
 * handle. Calls on a handle go through Use, which first settles the other handles on that file
 * when sharing_ is set; NoteSharing works that flag out anew as handles come and go. Read and
 * Write open the handle's byte window only while nothing is shared. Errors are returned as DOS
 * numbers, with 0 for success.
 */
#include "machine/dos_file_system.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "machine/dos_errors.h"

namespace machine {

DosFileSystem::DosFileSystem(std::shared_ptr<host_files::FileSystem> host, std::string startDirectory)
    : host_(std::move(host)), currentDosPath_(DosPathOf(current_)) {
  // EnterDirectory returns early when the start directory equals the initial current_, which is
  // why currentDosPath_ is already set above.
  EnterDirectory(AbsoluteLevels(startDirectory));
}

void DosFileSystem::EnterDirectory(HostLevels levels) {
  // Changing into the directory that is current keeps it held (a tree's
  // extraction comes back to its base after every entry).
  if (levels == current_) return;
  KnowLevels(levels);
  // The held descriptor and madeBelow_ both belong to the old current_. Left in place, they would
  // make later names resolve in the wrong directory.
  ReleaseCurrent();
  current_ = std::move(levels);
  currentDosPath_ = DosPathOf(current_);
}

// Keeps each path that loses characters once, for Resolve to hand to ResolveDosName. The search
// stops the list from growing each time the same directory is entered.
void DosFileSystem::KnowLevels(const HostLevels& levels) {
  if (LosesCharacters(levels) && std::find(lossy_.begin(), lossy_.end(), levels) == lossy_.end())
    lossy_.push_back(levels);
}

// A relative path counts from the DOS current directory here, whereas AbsoluteLevels takes it from
// the host's working directory.
void DosFileSystem::KnowHostPath(const std::string& hostPath) { KnowLevels(HostLevelsOf(hostPath, current_)); }

uint16_t DosFileSystem::Resolve(std::string_view name, HostLevels& levels) const {
  return ResolveDosName(name, current_, lossy_, levels);
}

HostLevels DosFileSystem::AbsoluteLevels(const std::string& hostPath) {
  std::string working;
  if (hostPath.empty() || hostPath[0] != '/') host_->WorkingDirectory(working);
  return HostLevelsOf(hostPath, HostLevelsOf(working));
}

// Like DOS at the end of a program: open files are flushed and closed.
DosFileSystem::~DosFileSystem() {
  for (auto& open : handles_)
    if (open) open->Close(true);
  ReleaseCurrent();
}

// Returns null for a number beyond the table or an empty slot, which the callers report as
// kDosInvalidHandle. Pass `changes` as true when the call will alter the file.
DosHandle* DosFileSystem::Use(uint16_t handle, bool changes) {
  if (handle >= kHandleCount || !handles_[handle]) return nullptr;
  DosHandle* file = handles_[handle].get();
  if (sharing_) KeepCoherent(*file, changes);
  return file;
}

// Makes the other handles on this file give up what they hold, so that bytes they wrote behind
// reach the host first. Release gets true when the coming call leaves the file as it is, false
// when it changes it.
void DosFileSystem::KeepCoherent(const DosHandle& file, bool changes) {
  for (auto& other : handles_)
    if (other && other.get() != &file && other->SameFile(file)) other->Release(!changes);
}

// Called at every open and close: only the open handles are paired, mostly
// two or three of the twenty.
void DosFileSystem::NoteSharing() {
  // Packing the open handles together keeps the pairing short: three of them need at most three
  // comparisons, where twenty slots would make 190 pairs.
  std::array<const DosHandle*, kHandleCount> held{};
  size_t count = 0;
  for (const std::unique_ptr<DosHandle>& file : handles_)
    if (file) held[count++] = file.get();
  sharing_ = false;
  for (size_t i = 0; i < count && !sharing_; ++i)
    for (size_t j = i + 1; j < count && !sharing_; ++j) sharing_ = held[i]->SameFile(*held[j]);
  // A window serves bytes without passing through Use, so one handle could miss what another has
  // written. The windows of unshared files go too, and Read and Write open none until sharing_ is
  // false again.
  if (sharing_)
    for (auto& open : handles_)
      if (open) open->TakeBackWindow();
}

uint16_t DosFileSystem::Locate(std::string_view name, std::string& hostPath) const {
  HostLevels levels;
  if (uint16_t error = Resolve(name, levels)) return error;
  hostPath = HostPathOf(levels);
  return 0;
}

// The levels are worked out only for ENOENT, the one error for which the other overload looks at
// them.
uint16_t DosFileSystem::PathError(int hostError, const std::string& hostPath) {
  return PathError(hostError, hostError == ENOENT ? HostLevelsOf(hostPath) : HostLevels{});
}

// The host reports ENOENT both for a missing file and for a missing directory on the way, while
// DOS has a number for each. The parent decides: for A/B/C.TXT the answer is 2 if A/B is a
// directory, otherwise 3.
uint16_t DosFileSystem::PathError(int hostError, HostLevels levels) {
  if (hostError != ENOENT) return DosErrorFromHost(hostError, kDosAccessDenied);
  const HostLevels parentLevels = ParentOf(std::move(levels));
  if (KnownDirectory(parentLevels)) return kDosFileNotFound;
  host_files::FileInfo parent;
  const bool parentThere =
      host_->Stat(HostPathOf(parentLevels), true, parent) == 0 && parent.kind == host_files::FileKind::Directory;
  return parentThere ? kDosFileNotFound : kDosPathNotFound;
}

uint16_t DosFileSystem::Admit(const std::string& hostPath, host_files::OpenMode how, bool canRead, bool canWrite,
                              uint16_t& handle) {
  // Looked for before the open, so that a full table leaves the host's files untouched. Adopt
  // searches again because CreateBelow calls it directly.
  auto slot = std::find(handles_.begin() + kFirstFileHandle, handles_.end(), nullptr);
  if (slot == handles_.end()) return kDosTooManyOpenFiles;
  int fd = -1;
  if (int error = host_->Open(hostPath, how, fd)) {
    if (how == host_files::OpenMode::CreateNew && error == EEXIST) return kDosFileExists;
    // What turned out no regular file (put in place since it was looked at)
    // is no file DOS knows.
    return PathError(error == EISDIR || error == EINVAL ? ENOENT : error, hostPath);
  }
  // Asked of the descriptor, not the path, so the identity is that of the file really opened even
  // if the name has since passed to another.
  host_files::FileInfo info;
  if (int error = host_->StatHandle(fd, info)) {
    host_->Close(fd);
    // A file made only now is not left behind by a failed create.
    if (how == host_files::OpenMode::CreateNew) host_->Remove(hostPath);
    return DosErrorFromHost(error, kDosReadFault);
  }
  return Adopt(fd, hostPath, canRead, canWrite, info, handle,
               how == host_files::OpenMode::Create || how == host_files::OpenMode::CreateNew);
}

// Takes over fd in either case: it is closed when the table is full and otherwise handed to the
// new DosHandle. The caller must not close it after this call.
uint16_t DosFileSystem::Adopt(int fd, const std::string& hostPath, bool canRead, bool canWrite,
                              const host_files::FileInfo& info, uint16_t& handle, bool made) {
  auto slot = std::find(handles_.begin() + kFirstFileHandle, handles_.end(), nullptr);
  if (slot == handles_.end()) {
    host_->Close(fd);
    return kDosTooManyOpenFiles;
  }
  *slot = std::make_unique<DosHandle>(*host_, fd, hostPath, canRead, canWrite, info.identity.device,
                                      info.identity.inode, made);
  handle = static_cast<uint16_t>(slot - handles_.begin());
  // Must follow the filling of the slot, or a second handle on an open file would go unnoticed.
  NoteSharing();
  return 0;
}

uint16_t DosFileSystem::Open(std::string_view name, uint8_t access, uint16_t& handle) {
  handle = 0;
  // The deny-write bits are split off so that the plain access code is left: 0 reads, 1 writes, 2
  // does both. Another bit from 4 up leaves a value above 2 and is refused.
  const uint8_t sharing = access & kDenyWrite;
  access = static_cast<uint8_t>(access & ~kDenyWrite);
  if (access > 2) return kDosInvalidAccess;
  if (name.empty()) return kDosFileNotFound;
  std::string path;
  if (uint16_t error = Locate(name, path)) return error;
  host_files::FileInfo info;
  if (int error = host_->Stat(path, true, info)) return PathError(error, path);
  // Only regular files open; a FIFO, socket or device is no file DOS knows.
  if (info.kind == host_files::FileKind::Other) return kDosFileNotFound;
  const bool reads = access != 1;
  const bool writes = access != 0;
  if (info.kind == host_files::FileKind::Directory || (reads && !info.OwnerCanRead()) ||
      (writes && !info.OwnerCanWrite()))
    return kDosAccessDenied;
  // Only an open for writing is refused here; a reader may join a writer, and NoteSharing then
  // keeps the two coherent.
  if (writes && IsOpenForWriting(info)) return kDosSharingViolation;
  const host_files::OpenMode how = access == 0   ? host_files::OpenMode::Read
                                   : access == 1 ? host_files::OpenMode::Write
                                                 : host_files::OpenMode::ReadWrite;
  const uint16_t error = Admit(path, how, reads, writes, handle);
  // Set only once the handle exists. Close clears it, so that the next file in this slot does not
  // inherit it.
  if (error == 0) deniesWrite_[handle] = sharing != 0;
  return error;
}

// Compares device and inode, not names, so an open file is also found through a hard link or
// another spelling.
bool DosFileSystem::IsOpen(const host_files::FileInfo& info) const {
  return std::any_of(handles_.begin(), handles_.end(), [&](const auto& open) {
    return open && open->HoldsFile(info.identity.device, info.identity.inode);
  });
}

// A read-only handle opened with deny-write counts as well: while it is open, the file cannot be
// opened for writing.
bool DosFileSystem::IsOpenForWriting(const host_files::FileInfo& info) const {
  for (size_t i = 0; i < handles_.size(); ++i)
    if (handles_[i] && (handles_[i]->CanWrite() || deniesWrite_[i]) &&
        handles_[i]->HoldsFile(info.identity.device, info.identity.inode))
      return true;
  return false;
}

// CreateNew fails on whatever already has the name, before its kind matters; Create accepts a
// regular, writable file that no handle holds. ENOENT passes on to Admit, whose open finds out
// whether only the file or also its directory is missing.
uint16_t DosFileSystem::Make(std::string_view name, host_files::OpenMode how, uint16_t& handle) {
  handle = 0;
  if (name.empty()) return kDosFileNotFound;
  std::string path;
  if (uint16_t error = Locate(name, path)) return error;
  host_files::FileInfo info;
  const int error = host_->Stat(path, true, info);
  if (error == 0 && how == host_files::OpenMode::CreateNew) return kDosFileExists;
  if (error == 0 && (info.kind != host_files::FileKind::File || !info.OwnerCanWrite())) return kDosAccessDenied;
  if (error == 0 && IsOpen(info)) return kDosSharingViolation;
  if (error != 0 && error != ENOENT) return PathError(error, path);
  return Admit(path, how, true, true, handle);
}

uint16_t DosFileSystem::Create(std::string_view name, uint16_t& handle) {
  return Make(name, host_files::OpenMode::Create, handle);
}

uint16_t DosFileSystem::CreateNew(std::string_view name, uint16_t& handle) {
  return Make(name, host_files::OpenMode::CreateNew, handle);
}

uint16_t DosFileSystem::Close(uint16_t handle) {
  DosHandle* file = Use(handle);
  if (file == nullptr) return kDosInvalidHandle;
  // The error is kept but does not stop the rest: the slot is freed even if this fails.
  const uint16_t error = file->Close();
  // Remembered beyond the life of the handle, so that a later Commit through another handle on the
  // file learns of these changes. It must be read before the reset below.
  if (file->Unsynced()) unsyncedClosed_.emplace(file->Device(), file->Inode());
  handles_[handle].reset();
  deniesWrite_[handle] = false;
  // Runs after the slot is empty: closing one of two handles on a file can end the sharing and let
  // windows open again.
  NoteSharing();
  return error;
}

uint16_t DosFileSystem::Read(uint16_t handle, void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  DosHandle* file = Use(handle);
  if (file == nullptr) return kDosInvalidHandle;
  const uint16_t error = file->Read(buffer, count, done);
  // Left shut while files are shared, since requests served from a window never reach
  // KeepCoherent.
  if (!sharing_) file->OpenWindow(windows_->Of(handle));
  return error;
}

uint16_t DosFileSystem::Write(uint16_t handle, const void* buffer, uint32_t count, uint32_t& done) {
  done = 0;
  // True because the call changes the file, which the other handles on it must be told.
  DosHandle* file = Use(handle, true);
  if (file == nullptr) return kDosInvalidHandle;
  const uint16_t error = file->Write(buffer, count, done);
  if (!sharing_) file->OpenWindow(windows_->Of(handle));
  return error;
}

uint16_t DosFileSystem::Seek(uint16_t handle, uint32_t position) {
  DosHandle* file = Use(handle);
  return file ? file->Seek(position) : kDosInvalidHandle;
}

uint16_t DosFileSystem::Tell(uint16_t handle, uint32_t& position) {
  position = 0;
  DosHandle* file = Use(handle);
  if (file == nullptr) return kDosInvalidHandle;
  position = file->Tell();
  return 0;
}

uint16_t DosFileSystem::FileSize(uint16_t handle, uint32_t& size) {
  size = 0;
  // Going through Use matters for the size: bytes another handle has written behind must reach the
  // host before they can count.
  DosHandle* file = Use(handle);
  return file ? file->Size(size) : kDosInvalidHandle;
}

uint16_t DosFileSystem::Truncate(uint16_t handle) {
  DosHandle* file = Use(handle, true);
  return file ? file->Truncate() : kDosInvalidHandle;
}

uint16_t DosFileSystem::Lock(uint16_t handle) {
  DosHandle* file = Use(handle);
  return file ? file->Lock() : kDosInvalidHandle;
}

uint16_t DosFileSystem::Commit(uint16_t handle) {
  DosHandle* file = Use(handle);  // other handles' bytes written behind reach the host first
  if (file == nullptr) return kDosInvalidHandle;
  const auto identity = std::make_pair(file->Device(), file->Inode());
  // Gathers what this handle cannot know by itself: unsynced changes to the same file made through
  // handles already closed, or through others still open.
  bool changedElsewhere = unsyncedClosed_.count(identity) != 0;
  for (const auto& other : handles_)
    if (other && other.get() != file && other->SameFile(*file) && other->Unsynced()) changedElsewhere = true;
  const uint16_t error = file->Commit(changedElsewhere);
  // Forgotten only on success, so that a Commit after a failed one still knows of the earlier
  // changes.
  if (error == 0) unsyncedClosed_.erase(identity);
  return error;
}

uint16_t DosFileSystem::GetCurrentDirectory(std::string& path) const {
  path = currentDosPath_;
  return 0;
}

uint16_t DosFileSystem::ChangeDirectory(std::string_view path) {
  // An empty path succeeds and changes nothing, unlike in the calls that need a name.
  if (path.empty()) return 0;
  // Back to the held current directory by the name it gave (a tree's
  // extraction does so after every entry): nothing to resolve or ask.
  if (currentFd_ >= 0 && path == currentDosPath_) return 0;
  HostLevels levels;
  if (uint16_t error = Resolve(path, levels)) return error;
  host_files::FileInfo info;
  // The held directory, and those made below it, are accepted without asking the host. For others,
  // a failed stat of whatever cause is reported as path not found.
  if (!KnownDirectory(levels) &&
      (host_->Stat(HostPathOf(levels), true, info) != 0 || info.kind != host_files::FileKind::Directory))
    return kDosPathNotFound;
  EnterDirectory(std::move(levels));
  return 0;
}

uint16_t DosFileSystem::MakeDirectory(std::string_view path) {
  if (path.empty()) return kDosPathNotFound;
  std::string hostPath;
  if (uint16_t error = Locate(path, hostPath)) return error;
  // A directory that already exists is an error here, while MakeDirectoryBelow accepts it.
  const int error = host_->MakeDirectory(hostPath);
  return error == 0 ? 0 : PathError(error, hostPath);
}

uint16_t DosFileSystem::Rename(std::string_view from, std::string_view to) {
  if (from.empty()) return kDosFileNotFound;
  if (to.empty()) return kDosPathNotFound;
  std::string source, target;
  if (uint16_t error = Locate(from, source)) return error;
  if (uint16_t error = Locate(to, target)) return error;
  host_files::FileInfo info;
  if (int error = host_->Stat(source, true, info)) return PathError(error, source);
  // The source must be a regular file that no handle holds, under this name or another.
  if (info.kind != host_files::FileKind::File || IsOpen(info)) return kDosAccessDenied;
  host_files::FileInfo old;
  const int error = host_->Stat(target, true, old);
  // An existing target is replaced only if it is a regular, writable file that is not open here.
  // ENOENT is let through, as a new name is the plain case.
  if (error == 0 && (old.kind != host_files::FileKind::File || !old.OwnerCanWrite() || IsOpen(old)))
    return kDosAccessDenied;
  if (error != 0 && error != ENOENT) return PathError(error, target);
  // Stays -1 when no file is replaced. Otherwise it carries the lock on the old target, and must
  // stay open until after the rename because closing it gives up the lock.
  int held = -1;
  if (error == 0)
    if (uint16_t refused = HoldReplaced(target, held)) return refused;
  const int renamed = host_->Rename(source, target);
  if (held >= 0) host_->Close(held);
  // The source was there a moment ago, so an ENOENT is explained by the target's directory.
  return renamed == 0 ? 0 : PathError(renamed, target);
}

// A file another program holds locked (as this one holds its pack) is not
// replaced. The shared lock taken here keeps anyone from locking it until
// the rename has put the new file in its place.
uint16_t DosFileSystem::HoldReplaced(const std::string& target, int& held) {
  if (int error = host_->Open(target, host_files::OpenMode::Read, held)) return PathError(error, target);
  const int locked = host_->Lock(held, target, false);
  if (locked == 0) return 0;
  // After a refusal nothing is left for the caller to close: held is back at -1.
  host_->Close(held);
  held = -1;
  return locked == EAGAIN || locked == ESTALE ? kDosSharingViolation : DosErrorFromHost(locked, kDosAccessDenied);
}

uint16_t DosFileSystem::Delete(std::string_view name) {
  if (name.empty()) return kDosFileNotFound;
  std::string path;
  if (uint16_t error = Locate(name, path)) return error;
  host_files::FileInfo info;
  if (int error = host_->Stat(path, true, info)) return PathError(error, path);
  // Unlike a host that lets an open file be unlinked, this refuses it, whichever of its names is
  // given.
  if (info.kind == host_files::FileKind::Directory || !info.OwnerCanWrite() || IsOpen(info)) return kDosAccessDenied;
  const int removed = host_->Remove(path);
  return removed == 0 ? 0 : PathError(removed, path);
}

uint16_t DosFileSystem::NameIdentity(std::string_view name, uint64_t& device, uint64_t& inode) {
  device = inode = 0;
  if (name.empty()) return kDosFileNotFound;
  HostLevels levels;
  if (uint16_t error = Resolve(name, levels)) return error;
  host_files::FileInfo info;
  // With A/B held as current directory, A/B/C/D is asked for as C/D from its descriptor, which
  // spares walking the whole path. The levels are moved away only on the error path, their last
  // use.
  if (int error = StatFollowing(levels, info)) return PathError(error, std::move(levels));
  device = info.identity.device;
  inode = info.identity.inode;
  return 0;
}

// Gives the same pair as NameIdentity, so that comparing the two tells whether a name leads to the
// file behind a handle.
uint16_t DosFileSystem::HandleIdentity(uint16_t handle, uint64_t& device, uint64_t& inode) {
  device = inode = 0;
  DosHandle* file = Use(handle);
  if (file == nullptr) return kDosInvalidHandle;
  device = file->Device();
  inode = file->Inode();
  return 0;
}

uint32_t DosFileSystem::FreeSpace() {
  uint64_t bytes = 0;
  // A failed query counts as no room at all.
  if (host_->FreeSpace(HostPathOf(current_), bytes) != 0) return 0;
  // Capped before the cast, which would otherwise wrap: 5 GiB free would come out as 1 GiB.
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, kLargestFreeSpace));
}

std::string DosFileSystem::DosNameOfHostPath(const std::string& hostPath) {
  std::string path = hostPath;
  // An empty path stands for the running executable.
  if (path.empty()) host_->ExecutablePath(path);
  return DosPathOf(AbsoluteLevels(path));
}

void DosFileSystem::UseWindows(ByteWindows* windows) {
  // The handles give up their windows while windows_ still names the old set, which must therefore
  // still exist during this call.
  for (const std::unique_ptr<DosHandle>& file : handles_)
    if (file) file->TakeBackWindow();
  windows_->Stop();
  // Null goes back to the object's own windows. Both sets are stopped, so the new one serves
  // nothing until its Serve is called.
  windows_ = windows != nullptr ? windows : &ownWindows_;
  windows_->Stop();
}

}  // namespace machine
