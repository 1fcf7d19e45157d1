/*
 * Tests for a file by opening it read only and closing it again; true needs both to succeed and a
 * non-empty name.
 */
#include "toolkit/file_exists.h"

#include "platform/dos.h"
#include "platform/files.h"

bool FileExists(std::string_view name) {
  FileOpenMode = platform::kReadOnly;
  platform::FileHandle handle = 0;
  if (platform::DosOpen(name, FileOpenMode, handle) != 0) return false;
  const bool closed = platform::DosClose(handle) == 0;
  return closed && !name.empty();
}
