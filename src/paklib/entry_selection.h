// Entries named on the command line. An argument is a shell-style pattern
// (fnmatch without FNM_PATHNAME, so '*' also matches '/'; anchored to the
// whole name) that also picks the name equal to it; an argument ending in
// '/' picks every entry below that folder. With wildcards off, arguments
// are taken literally.
//
// Arguments without wildcard characters are looked up by name in a hash,
// so choosing many entries by name costs a look-up per entry and argument
// name, not a pass over the directory per argument; only patterns are
// tried against each name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "paklib/name_coding.h"
#include "paklib/pack_contents.h"

namespace paklib {

// Picks names one at a time, as a directory is walked, and remembers which
// arguments picked something.
class Selector {
 public:
  // With no arguments every name is picked. Arguments and names are pack
  // bytes; `coding` shows them in what is said of missing arguments.
  Selector(const std::vector<std::string>& arguments, bool wildcards, const NameCoding& coding);

  bool Picks(std::string_view name);
  // The arguments that picked nothing, in their order.
  std::vector<std::string> Missing() const;
  // For each of Missing(): "no entry NAME" (or "no entry matches PATTERN"),
  // with how to name the folder when entries lie below NAME.
  std::vector<std::string> MissingTexts() const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using ByName = std::unordered_map<std::string, std::vector<uint32_t>, Hash, std::equal_to<>>;

  std::vector<std::string> arguments_;
  bool wildcards_;
  NameCoding coding_;
  ByName names_;    // literal arguments, by the name they pick
  ByName folders_;  // literal arguments ending in '/'
  std::vector<uint32_t> patterns_;
  std::vector<bool> picked_;
  std::vector<bool> folderBelow_;  // entries lie below argument + '/'
};

struct Selection {
  std::vector<uint32_t> entries;      // 0-based, in directory order, each once
  std::vector<std::string> missing;   // arguments that picked nothing
  std::vector<std::string> notFound;  // what to say of each of them
};

// Whether the one argument picks the name.
bool Picks(const std::string& argument, std::string_view name, bool wildcards);
// With no arguments, every entry.
Selection SelectEntries(const PackContents& pack, const std::vector<std::string>& arguments, bool wildcards,
                        const NameCoding& coding);
Selection SelectEntries(std::span<const core::PackEntry> entries, const std::vector<std::string>& arguments,
                        bool wildcards, const NameCoding& coding);
// Whether an --exclude pattern matches the name or one of its folders
// ("maps", "maps/" and "m*" all leave out maps/e1.bsp).
bool Excluded(const std::vector<std::string>& excludes, std::string_view name, bool wildcards);

}  // namespace paklib
