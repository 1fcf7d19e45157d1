// Directory tests and the directory chain of an entry. Both leave the
// current drive and directory as they found them.
#pragma once
#include <cstdint>
#include <string_view>

// Whether `path` can be made the current directory (a leading drive letter
// selects that drive first). An empty path is true. Only the change back to
// where it was is checked; it fails the program through the I/O check.
bool DirExists(std::string_view path);
// Creates the directories of entry 1..count's name below the current
// directory, each level inside the one before; levels that exist are kept
// as they are. The levels are those of the name proper, split at '/' and
// '\' (core::TreeLevels): bytes behind the name's zero would make a
// directory of the file's own name. A name that extraction may not write
// (safe_names.h) creates nothing; a symbolic link or a file in the way of a
// level stops the making there (the entry is then refused when it is
// written). Any other failure is checked. The current directory stays.
void MakeEntryDirs(uint16_t entry);
