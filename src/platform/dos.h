// DOS file and directory services (INT 21h), unchecked: each returns a DOS
// error number, 0 on success. The program uses these where it tests for a
// failure itself; everywhere else it uses the checked calls of files.h.
//
// Errors: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 6 invalid handle, 15 invalid drive, 17 not the same
// device, 29 write fault, 30 read fault, 32 sharing violation, 80 file exists. Names are CP437; '\' and '/' both separate levels; drive C:
// is the host's root and no other drive exists. Small reads and writes are
// buffered; a write error shows at the latest on the next seek, truncate,
// commit or close of the handle.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/file_identity.h"
#include "machine/dos_error_numbers.h"

namespace platform {

using FileHandle = uint16_t;

// The DOS error numbers the calls below return, by name.
using machine::kDosAccessDenied;
using machine::kDosDiskReadError;
using machine::kDosDiskWriteError;
using machine::kDosFileExists;
using machine::kDosFileNotFound;
using machine::kDosInvalidAccess;
using machine::kDosInvalidDrive;
using machine::kDosInvalidHandle;
using machine::kDosLockViolation;
using machine::kDosNotSameDevice;
using machine::kDosPathNotFound;
using machine::kDosReadFault;
using machine::kDosSharingViolation;
using machine::kDosTooManyOpenFiles;
using machine::kDosWriteFault;

// Which file on which volume a name or a handle means (INT 21h 71A6h's
// volume serial number and file index): equal exactly for the same file,
// however it is named (links included).
using FileIdentity = core::FileIdentity;

// Access modes of an open of an existing file (AL of INT 21h 3Dh).
inline constexpr uint8_t kReadOnly = 0;
inline constexpr uint8_t kWriteOnly = 1;
inline constexpr uint8_t kReadWrite = 2;
// Sharing mode, added to an access mode: while this handle is open no other
// open may write the file (32, sharing violation).
inline constexpr uint8_t kDenyWrite = 0x20;

// Opens an existing file. A directory is not a file (5). Writing modes on a
// file without write permission give 5; on a file that a handle has open
// for writing, 32 (sharing violation), as does any create of an open file.
uint16_t DosOpen(std::string_view name, uint8_t access, FileHandle& handle);
// Creates a file, or empties an existing one, open for reading and writing.
uint16_t DosCreate(std::string_view name, FileHandle& handle);
// Creates a file only when none of that name exists (80 when one does),
// open for reading and writing (INT 21h 5Bh).
uint16_t DosCreateNew(std::string_view name, FileHandle& handle);
// Names that come from a pack, relative to the current directory and never
// above it (5 otherwise): no symbolic link is followed on the way or at the
// end (5 for a link in the way, 3 for a file or a missing directory on the
// way). DosCreateBelow makes a file, open for reading and writing: an
// existing one of that name is replaced by the new one when it is closed,
// never written through; DosMakeDirectoryBelow makes a directory and
// succeeds when one is there already.
uint16_t DosCreateBelow(std::string_view name, FileHandle& handle);
uint16_t DosMakeDirectoryBelow(std::string_view name);
uint16_t DosClose(FileHandle handle);
// Reads up to count bytes; `done` tells how many came (fewer at end of file).
uint16_t DosRead(FileHandle handle, void* buffer, uint32_t count, uint32_t& done);
// Writes count bytes; `done` tells how many were stored (fewer: disk full).
uint16_t DosWrite(FileHandle handle, const void* buffer, uint32_t count, uint32_t& done);
// Absolute position from the start of the file.
uint16_t DosSeek(FileHandle handle, uint32_t position);
uint16_t DosTell(FileHandle handle, uint32_t& position);
uint16_t DosFileSize(FileHandle handle, uint32_t& size);
// Cuts the file at the current position.
uint16_t DosTruncate(FileHandle handle);
// Makes the handle's data durable (INT 21h 68h) and drops what it read
// ahead, so that the next read sees the file as it is now.
uint16_t DosCommit(FileHandle handle);
// Locks the whole file while the handle stays open (INT 21h 5Ch), against
// other programs: exclusively for a handle that may write, shared for a
// reader. 33 when another program holds a lock in the way.
uint16_t DosLockFile(FileHandle handle);

// Current directory of the current drive, as "C:\DIR\SUB" ("C:\" at the root).
uint16_t DosGetCurrentDirectory(std::string& path);
// Changes the current directory (a leading "C:" also selects the drive).
uint16_t DosChangeDirectory(std::string_view path);
uint16_t DosMakeDirectory(std::string_view path);
// Gives a file a new name, in any directory (INT 21h 56h). Unlike DOS, an
// existing file of the new name is replaced in one step, and the change is
// durable when this returns; a directory, a read-only file or an open file
// there is not replaced (5). 2 or 3 when the old name is not there.
uint16_t DosRename(std::string_view from, std::string_view to);
// Removes a file (INT 21h 41h); a directory, a read-only file or an open
// file is 5.
uint16_t DosDelete(std::string_view name);
// The identity of the file a name leads to (2 or 3 when there is none) and
// of the file a handle has open.
uint16_t DosFileIdentity(std::string_view name, FileIdentity& identity);
uint16_t DosHandleIdentity(FileHandle handle, FileIdentity& identity);
// Free bytes on the current drive, clamped to 2^31 - 1.
uint32_t DosFreeSpace();

// The running program's own executable as DOS names it ("C:\...\JOX").
std::string ProgramPath();
// Command line: the arguments after the program name, as typed.
int ParamCount();
std::string ParamStr(int index);  // 1-based; 0 gives ProgramPath()

}  // namespace platform
