#include "pack/entry_dirs.h"

#include <string>

#include "pack/entry_names.h"
#include "pack/safe_names.h"
#include "platform/dos.h"
#include "platform/files.h"

bool DirExists(std::string_view path) {
  const std::string remembered = platform::CurrentDirectory();
  const bool changed = platform::DosChangeDirectory(path) == 0;
  platform::ChangeDirectory(remembered);
  return changed;
}

void MakeEntryDirs(uint16_t entry) {
  if (ExtractionFault(entry, true) != NameFault::None) return;
  const std::string remembered = platform::CurrentDirectory();
  const uint8_t levels = NameSlashCount(entry);
  for (uint8_t k = 1; k <= levels; ++k) {
    const std::string dir = PathComponent(entry, k);
    if (!DirExists(dir)) platform::MakeDirectory(dir);
    platform::ChangeDirectory(dir);
  }
  platform::ChangeDirectory(remembered);
}
