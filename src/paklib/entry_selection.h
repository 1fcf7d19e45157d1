// Entries named on the command line: a name picks the entries of exactly
// that name, a prefix ending in '/' every entry below it.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "paklib/pack_contents.h"

namespace paklib {

struct Selection {
  std::vector<size_t> entries;       // 0-based, in directory order, each once
  std::vector<std::string> missing;  // names and prefixes that picked nothing
};

// With no names, every entry.
Selection SelectEntries(const PackContents& pack, const std::vector<std::string>& names);
// "no entry NAME", and how to name the folder when entries lie below NAME.
std::string NoEntryText(const PackContents& pack, const std::string& name);

}  // namespace paklib
