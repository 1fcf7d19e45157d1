// Entries named on the command line. An argument is a shell-style pattern
// (fnmatch without FNM_PATHNAME, so '*' also matches '/'; anchored to the
// whole name) that also picks the name equal to it; an argument ending in
// '/' picks every entry below that folder. With wildcards off, arguments
// are taken literally.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "paklib/pack_contents.h"

namespace paklib {

struct Selection {
  std::vector<size_t> entries;        // 0-based, in directory order, each once
  std::vector<std::string> missing;   // arguments that picked nothing
};

// The names arguments are matched against, in directory order.
std::vector<std::string> EntryNames(const PackContents& pack);

// Whether the one argument picks the name.
bool Picks(const std::string& argument, std::string_view name, bool wildcards);
// With no arguments, every entry.
Selection SelectEntries(const std::vector<std::string>& names, const std::vector<std::string>& arguments, bool wildcards);
// Whether an --exclude pattern matches the name or one of its folders
// ("maps", "maps/" and "m*" all leave out maps/e1.bsp).
bool Excluded(const std::vector<std::string>& excludes, std::string_view name, bool wildcards);
// "no entry NAME" (or "no entry matches PATTERN"), and how to name the
// folder when entries lie below NAME.
std::string NoEntryText(const std::vector<std::string>& names, const std::string& argument, bool wildcards);

}  // namespace paklib
