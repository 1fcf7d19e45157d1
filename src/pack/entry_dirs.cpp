#include "pack/entry_dirs.h"

#include <string>
#include <vector>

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
  // Every level but the last, the file's own name.
  const std::vector<std::string_view> levels = core::TreeLevels(NameField(entry));
  for (size_t k = 0; k + 1 < levels.size(); ++k) {
    const std::string dir(levels[k]);
    if (!DirExists(dir)) platform::MakeDirectory(dir);
    platform::ChangeDirectory(dir);
  }
  platform::ChangeDirectory(remembered);
}
