/*
 * Ends the program on a failed DOS call, so that callers never test an error code. Results go
 * through IoCheck, which returns only for 0. The `where` handed along comes from the default
 * argument in the header, so a report names the caller's line, not one in here. The functions in
 * `detail` are the path ReadFile and WriteFile take when the handle's window does not serve a
 * request.
 */
#include "platform/files.h"

#include "machine/dos_file_system.h"
#include "platform/machine_access.h"
#include "platform/runtime.h"

// OpenFile does not consult this: a caller has to pass it as `access` for it to count.
uint8_t FileOpenMode = platform::kReadOnly;

namespace platform {

FileHandle OpenFile(std::string_view name, uint8_t access, Where where) {
  FileHandle handle = 0;
  IoCheck(DosOpen(name, access, handle), where);
  return handle;
}

FileHandle CreateFile(std::string_view name, Where where) {
  FileHandle handle = 0;
  IoCheck(DosCreate(name, handle), where);
  return handle;
}

void CloseFile(FileHandle handle, Where where) { IoCheck(DosClose(handle), where); }

namespace detail {

void CheckedReadThroughDos(FileHandle handle, void* buffer, uint32_t count, Where where) {
  uint32_t done = 0;
  IoCheck(ReadThroughDos(handle, buffer, count, done), where);
  // A short read can come back with error 0, which IoCheck lets through: 500 bytes delivered of
  // 768 asked is caught only here. A count of 0 passes.
  if (done < count) RunError(kDosDiskReadError, where);
}

void CheckedWriteThroughDos(FileHandle handle, const void* buffer, uint32_t count, Where where) {
  uint32_t done = 0;
  IoCheck(WriteThroughDos(handle, buffer, count, done), where);
  if (done < count) RunError(kDosDiskWriteError, where);
}

uint8_t CheckedReadByteThroughDos(FileHandle handle, Where where) {
  uint8_t byte = 0;
  // At the end of the file `done` stays 0, less than 1, so the initial 0 is never returned as
  // data.
  CheckedReadThroughDos(handle, &byte, 1, where);
  return byte;
}

void CheckedWriteByteThroughDos(FileHandle handle, uint8_t byte, Where where) {
  CheckedWriteThroughDos(handle, &byte, 1, where);
}

}  // namespace detail

void SeekFile(FileHandle handle, uint32_t position, Where where) { IoCheck(DosSeek(handle, position), where); }

uint32_t FilePosition(FileHandle handle, Where where) {
  uint32_t position = 0;
  IoCheck(DosTell(handle, position), where);
  return position;
}

uint32_t FileLength(FileHandle handle, Where where) {
  uint32_t size = 0;
  IoCheck(DosFileSize(handle, size), where);
  return size;
}

void TruncateFile(FileHandle handle, Where where) { IoCheck(DosTruncate(handle), where); }

void CommitFile(FileHandle handle, Where where) { IoCheck(DosCommit(handle), where); }

std::string CurrentDirectory(Where where) {
  std::string path;
  IoCheck(DosGetCurrentDirectory(path), where);
  return path;
}

void ChangeDirectory(std::string_view path, Where where) { IoCheck(DosChangeDirectory(path), where); }

void MakeDirectory(std::string_view path, Where where) { IoCheck(DosMakeDirectory(path), where); }

void RenameFile(std::string_view from, std::string_view to, Where where) { IoCheck(DosRename(from, to), where); }

void DeleteFile(std::string_view name, Where where) { IoCheck(DosDelete(name), where); }

FileIdentity HandleIdentity(FileHandle handle, Where where) {
  FileIdentity identity;
  // Filled through the reference; the caller gets it only once the check has passed.
  IoCheck(DosHandleIdentity(handle, identity), where);
  return identity;
}

}  // namespace platform
