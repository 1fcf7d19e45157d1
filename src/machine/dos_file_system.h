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
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/dos_handle.h"
#include "machine/dos_path.h"
#include "machine/host_file_system.h"

namespace machine {

class DosFileSystem {
 public:
  static constexpr uint16_t kHandleCount = 20;
  static constexpr uint16_t kFirstFileHandle = 5;
  static constexpr uint32_t kLargestFreeSpace = 0x7FFFFFFF;

  // Starts in `startDirectory` (a host path; empty: the host's current directory).
  DosFileSystem(std::shared_ptr<HostFileSystem> host, std::string startDirectory);
  ~DosFileSystem();
  DosFileSystem(const DosFileSystem&) = delete;
  DosFileSystem& operator=(const DosFileSystem&) = delete;

  // Access 0 read, 1 write, 2 both (12 for anything else).
  uint16_t Open(std::string_view name, uint8_t access, uint16_t& handle);
  // Makes or empties a file, open for reading and writing.
  uint16_t Create(std::string_view name, uint16_t& handle);
  uint16_t Close(uint16_t handle);
  uint16_t Read(uint16_t handle, void* buffer, uint32_t count, uint32_t& done);
  uint16_t Write(uint16_t handle, const void* buffer, uint32_t count, uint32_t& done);
  uint16_t Seek(uint16_t handle, uint32_t position);
  uint16_t Tell(uint16_t handle, uint32_t& position);
  uint16_t FileSize(uint16_t handle, uint32_t& size);
  uint16_t Truncate(uint16_t handle);
  uint16_t Commit(uint16_t handle);

  // "C:\" or "C:\DIR\SUB", in CP437.
  uint16_t GetCurrentDirectory(std::string& path) const;
  // An empty path changes nothing and succeeds.
  uint16_t ChangeDirectory(std::string_view path);
  uint16_t MakeDirectory(std::string_view path);
  // Free bytes where the current directory lies, clamped; 0 when unknown.
  uint32_t FreeSpace();

  // A host path as DOS names it ("C:\..."); empty `hostPath` means the
  // running executable.
  std::string DosNameOfHostPath(const std::string& hostPath);

 private:
  // The handle's open file, after other handles on the same file flushed
  // what they wrote behind and, when this call `changes` the file, dropped
  // what they read ahead; null for a handle that is not open.
  DosHandle* Use(uint16_t handle, bool changes = false);
  uint16_t Locate(std::string_view name, std::string& hostPath) const;
  // The DOS error of a failed host call on a path; a missing name is 2 when
  // its parent directory exists, else 3.
  uint16_t PathError(int hostError, const std::string& hostPath);
  HostLevels AbsoluteLevels(const std::string& hostPath);
  uint16_t Resolve(std::string_view name, HostLevels& levels) const;
  void EnterDirectory(HostLevels levels);
  uint16_t Admit(const std::string& hostPath, HostOpen how, bool canRead, bool canWrite, uint16_t& handle);

  std::shared_ptr<HostFileSystem> host_;
  HostLevels current_;
  // Directories once current whose DOS names lost characters.
  std::vector<HostLevels> lossy_;
  std::array<std::unique_ptr<DosHandle>, kHandleCount> handles_;
};

}  // namespace machine
