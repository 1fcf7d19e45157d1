// Checked file operations: the program-wide I/O check. Any failure ends the
// program with the run-time error report ("Runtime error N at SSSS:OOOO.")
// naming the calling line, and exit code N. A read that delivers fewer bytes
// than asked is error 100, a write that stores fewer is error 101.
#pragma once
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "machine/byte_windows.h"
#include "platform/dos.h"

namespace platform {

using Where = std::source_location;

FileHandle OpenFile(std::string_view name, uint8_t access, Where where = Where::current());
FileHandle CreateFile(std::string_view name, Where where = Where::current());
void CloseFile(FileHandle handle, Where where = Where::current());

namespace detail {
// The attached machine's DOS windows (while none is attached, windows that
// serve nothing), at a fixed address: a request names its window directly,
// with no pointer to load first.
extern machine::ByteWindows windows;
// A request the windows do not serve: through the DOS layer. A single
// byte goes by value, so that the caller's byte need not live in memory.
void CheckedReadThroughDos(FileHandle handle, void* buffer, uint32_t count, Where where);
void CheckedWriteThroughDos(FileHandle handle, const void* buffer, uint32_t count, Where where);
uint8_t CheckedReadByteThroughDos(FileHandle handle, Where where);
void CheckedWriteByteThroughDos(FileHandle handle, uint8_t byte, Where where);
}  // namespace detail

// Inline: a request the handle's DOS window serves (the one-byte requests of
// a copy, millions of them) costs a few instructions here, with no call.
inline void ReadFile(FileHandle handle, void* buffer, uint32_t count, Where where = Where::current()) {
  if (detail::windows.Take(handle, buffer, count)) return;
  if (count == 1)
    *static_cast<uint8_t*>(buffer) = detail::CheckedReadByteThroughDos(handle, where);
  else
    detail::CheckedReadThroughDos(handle, buffer, count, where);
}
inline void WriteFile(FileHandle handle, const void* buffer, uint32_t count, Where where = Where::current()) {
  if (detail::windows.Put(handle, buffer, count)) return;
  if (count == 1)
    detail::CheckedWriteByteThroughDos(handle, *static_cast<const uint8_t*>(buffer), where);
  else
    detail::CheckedWriteThroughDos(handle, buffer, count, where);
}
void SeekFile(FileHandle handle, uint32_t position, Where where = Where::current());
uint32_t FilePosition(FileHandle handle, Where where = Where::current());
uint32_t FileLength(FileHandle handle, Where where = Where::current());
void TruncateFile(FileHandle handle, Where where = Where::current());
void CommitFile(FileHandle handle, Where where = Where::current());
std::string CurrentDirectory(Where where = Where::current());
void ChangeDirectory(std::string_view path, Where where = Where::current());
void MakeDirectory(std::string_view path, Where where = Where::current());
void RenameFile(std::string_view from, std::string_view to, Where where = Where::current());
void DeleteFile(std::string_view name, Where where = Where::current());
FileIdentity HandleIdentity(FileHandle handle, Where where = Where::current());

}  // namespace platform

// Program-wide access mode for opening existing files: kReadOnly or
// kReadWrite; files the program creates are always read and write. The
// program sets it (the pack opens read and write, FileExists leaves it read
// only); the runtime keeps it, as DOS runtimes did.
extern uint8_t FileOpenMode;
