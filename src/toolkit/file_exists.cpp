#include "toolkit/file_exists.h"

#include "pack/file_open_mode.h"
#include "platform/dos.h"

bool FileExists(std::string_view name) {
  FileOpenMode = platform::kReadOnly;
  platform::FileHandle handle = 0;
  if (platform::DosOpen(name, FileOpenMode, handle) != 0) return false;
  const bool closed = platform::DosClose(handle) == 0;
  return closed && !name.empty();
}
