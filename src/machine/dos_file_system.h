// DOS file services of the virtual PC (INT 21h): handles, the current
// directory, directory creation and free space, on top of the host file
// system. Every call returns a DOS error number, 0 on success (see
// machine/dos_errors.h and platform/dos.h).
//
// Handles: DOS gives a program 20; 0-4 are stdin, stdout, stderr, aux and
// prn, so files get 5-19 and the sixteenth open file is error 4.
// The current directory lives here, never in the host process, which may
// run several machines. A directory is not a file: opening one is error 5.
// Permission bits are checked here, as the process may be root.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host_files/file_system.h"
#include "machine/byte_windows.h"
#include "machine/dos_handle.h"
#include "machine/dos_path.h"

namespace machine {

class DosFileSystem {
 public:
  static constexpr uint16_t kHandleCount = 20;
  static constexpr uint16_t kFirstFileHandle = 5;
  static constexpr uint32_t kLargestFreeSpace = 0x7FFFFFFF;

  // Starts in `startDirectory` (a host path; empty: the host's current directory).
  DosFileSystem(std::shared_ptr<host_files::FileSystem> host, std::string startDirectory);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Access 0 read, 1 write, 2 both (12 for anything else), plus kDenyWrite
  // (DOS's sharing mode "deny write"): no other handle may then write the file.
  static constexpr uint8_t kDenyWrite = 0x20;
  uint16_t Open(std::string_view name, uint8_t access, uint16_t& handle);
  // Makes or empties a file, open for reading and writing.
  uint16_t Create(std::string_view name, uint16_t& handle);
  // Makes a file only when no file of that name exists (80 when one does),
  // open for reading and writing (INT 21h 5Bh).
  uint16_t CreateNew(std::string_view name, uint16_t& handle);
  // Writing a file that a handle has open for writing or with kDenyWrite (an
  // open for writing, Create, CreateBelow) is 32, as under DOS's file
  // sharing: the open pack is never emptied or written through another name.
  //
  // For names that come from a pack: `name` is relative to the current
  // directory and goes no higher (5 otherwise); no symbolic link is followed
  // on the way or at its end (5 for a link in the way, 3 for a file or a
  // missing directory on the way). The current directory is held open, so
  // such names are resolved from it and never through its path again.
  // CreateBelow makes a file, open for reading and writing; where one of
  // that name is there, the file made is a new one that takes its name at
  // Close (a file elsewhere that shares it through a hard link stays as
  // it was). MakeDirectoryBelow makes a directory, and succeeds when one is
  // there.
  uint16_t CreateBelow(std::string_view name, uint16_t& handle);
  uint16_t MakeDirectoryBelow(std::string_view name);
  uint16_t Close(uint16_t handle);
  // After each, the handle's window serves what its buffer can of the next
  // requests (see Windows), unless another handle has its file open.
  uint16_t Read(uint16_t handle, void* buffer, uint32_t count, uint32_t& done);
  uint16_t Write(uint16_t handle, const void* buffer, uint32_t count, uint32_t& done);
  uint16_t Seek(uint16_t handle, uint32_t position);
  uint16_t Tell(uint16_t handle, uint32_t& position);
  uint16_t FileSize(uint16_t handle, uint32_t& size);
  uint16_t Truncate(uint16_t handle);
  uint16_t Commit(uint16_t handle);
  // INT 21h 5Ch, for the whole file: see DosHandle::Lock.
  uint16_t Lock(uint16_t handle);

  // "C:\" or "C:\DIR\SUB", in CP437.
  uint16_t GetCurrentDirectory(std::string& path) const;
  // An empty path changes nothing and succeeds.
  uint16_t ChangeDirectory(std::string_view path);
  uint16_t MakeDirectory(std::string_view path);
  // INT 21h 56h: gives a file a new name, in any directory of the drive.
  // Unlike DOS, an existing file of the new name is replaced, in one step,
  // so that a finished file can take the place of an old one; a directory,
  // a FIFO or device, a read-only file or an open file there is not
  // replaced (5), nor one another program holds locked (32). An open or
  // non-file source is 5 too.
  uint16_t Rename(std::string_view from, std::string_view to);
  // INT 21h 41h: removes a file; a directory, a read-only or an open file is 5.
  uint16_t Delete(std::string_view name);
  // Host identity (device, inode) of the file a name leads to, links
  // followed, and of the file a handle has open: two names, or a name and a
  // handle, mean the same file exactly when these agree.
  uint16_t NameIdentity(std::string_view name, uint64_t& device, uint64_t& inode);
  uint16_t HandleIdentity(uint16_t handle, uint64_t& device, uint64_t& inode);
  // Free bytes where the current directory lies, clamped; 0 when unknown.
  uint32_t FreeSpace();

  // A host path named from outside (a command-line argument, relative to
  // the start directory): when CP437 cannot spell it, the DOS text it reads
  // as (see DosTextOf) stands for it from now on.
  void KnowHostPath(const std::string& hostPath);

  // A host path as DOS names it ("C:\..."); empty `hostPath` means the
  // running executable.
  std::string DosNameOfHostPath(const std::string& hostPath);

  // The handles' windows: a copy makes millions of one-byte requests, and
  // these serve them without a call. The machine stops and bounds them.
  ByteWindows& Windows() { return *windows_; }
  // From now on the windows are `windows`, which the caller keeps for as
  // long as this file system lives (the platform keeps its at a fixed
  // address, which the inlined requests name directly), or this file
  // system's own again when null. Every window open now is taken back.
  void UseWindows(ByteWindows* windows);

 private:
  // The handle's open file, after other handles on the same file flushed
  // what they wrote behind and, when this call `changes` the file, dropped
  // what they read ahead; null for a handle that is not open.
  DosHandle* Use(uint16_t handle, bool changes = false);
  // Makes the other handles on file flush, and drop their read-ahead when
  // this call changes the file.
  void KeepCoherent(const DosHandle& file, bool changes);
  // Sets sharing_ after an open or a close.
  void NoteSharing();
  uint16_t Locate(std::string_view name, std::string& hostPath) const;
  // The DOS error of a failed host call on a path; a missing name is 2 when
  // its parent directory exists, else 3.
  uint16_t HoldReplaced(const std::string& target, int& held);
  uint16_t PathError(int hostError, const std::string& hostPath);
  uint16_t PathError(int hostError, HostLevels levels);
  HostLevels AbsoluteLevels(const std::string& hostPath);
  uint16_t Resolve(std::string_view name, HostLevels& levels) const;
  void EnterDirectory(HostLevels levels);
  void KnowLevels(const HostLevels& levels);
  uint16_t Admit(const std::string& hostPath, host_files::OpenMode how, bool canRead, bool canWrite, uint16_t& handle);
  // Gives the host file fd a DOS handle (4 when none is free: fd is closed).
  // `made`: the open made or emptied the file.
  uint16_t Adopt(int fd, const std::string& hostPath, bool canRead, bool canWrite, const host_files::FileInfo& info,
                 uint16_t& handle, bool made);
  // Whether a handle has this file open (for writing).
  bool IsOpen(const host_files::FileInfo& info) const;
  bool IsOpenForWriting(const host_files::FileInfo& info) const;
  // The levels of a name from a pack (see CreateBelow) and the held-open
  // current directory they are resolved from.
  uint16_t LevelsBelow(std::string_view name, std::vector<std::string>& levels) const;
  uint16_t HeldCurrent(int& fd);
  // Whether levels name the held current directory or one MakeDirectoryBelow
  // found or made below it: known to be there without asking the host.
  bool KnownDirectory(const HostLevels& levels) const;
  // Host Stat of levels, links followed; from the held current directory
  // when they lie below it.
  int StatFollowing(const HostLevels& levels, host_files::FileInfo& info);
  void ReleaseCurrent();
  // Create and CreateNew: a file that exists and may be replaced, or none.
  uint16_t Make(std::string_view name, host_files::OpenMode how, uint16_t& handle);

  std::shared_ptr<host_files::FileSystem> host_;
  HostLevels current_;
  // DosPathOf(current_), as GetCurrentDirectory gives it.
  std::string currentDosPath_;
  // current_ held open, once a name from a pack needed it (-1 until then),
  // and the directories below it that MakeDirectoryBelow found or made:
  // the program changes nothing behind them, and every later walk through
  // them still follows no link.
  int currentFd_ = -1;
  // Ordered as level lists, so that a tail of a path is looked up in place.
  struct LevelsLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return std::lexicographical_compare_three_way(a.begin(), a.end(), b.begin(), b.end()) < 0;
    }
  };
  std::set<std::vector<std::string>, LevelsLess> madeBelow_;
  // Files (device, inode) that a handle since closed changed after their
  // last sync: a commit through another handle still syncs them.
  std::set<std::pair<uint64_t, uint64_t>> unsyncedClosed_;
  // Directories once current, and paths named from outside, whose DOS
  // names lost characters.
  std::vector<HostLevels> lossy_;
  // Before the handles: they take back their windows when they go.
  ByteWindows ownWindows_;
  ByteWindows* windows_ = &ownWindows_;
  std::array<std::unique_ptr<DosHandle>, kHandleCount> handles_;
  std::array<bool, kHandleCount> deniesWrite_{};
  // Whether two open handles are on one file: only then does each request
  // have to make the others flush and drop their buffers, so no window is
  // open then (most requests are single bytes, and the usual case is one
  // handle per file).
  bool sharing_ = false;
};

static_assert(DosFileSystem::kHandleCount == ByteWindows::kHandles);

}  // namespace machine
