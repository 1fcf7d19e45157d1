#include "pack/entry_dirs.h"

#include <string>
#include <vector>

#include "pack/safe_names.h"
#include "platform/dos.h"
#include "platform/files.h"
#include "platform/runtime.h"

bool DirExists(std::string_view path) {
  const std::string remembered = platform::CurrentDirectory();
  const bool changed = platform::DosChangeDirectory(path) == 0;
  platform::ChangeDirectory(remembered);
  return changed;
}

void MakeEntryDirs(uint16_t entry) {
  // The levels judged are the levels made: every one but the last, the
  // file's own name, each inside the one before, never through a link.
  const core::ParsedName name(NameField(entry));
  if (name.TreeFault() != NameFault::None) return;
  const std::vector<std::string_view> levels = name.Tree();
  std::string dir;
  for (size_t k = 0; k + 1 < levels.size(); ++k) {
    if (k > 0) dir += '\\';
    dir += levels[k];
    const uint16_t error = platform::DosMakeDirectoryBelow(dir);
    // A link or a file in the way: the entry is refused when it is written.
    if (error == platform::kDosPathNotFound || error == platform::kDosAccessDenied) return;
    platform::IoCheck(error);
  }
}
