/*
 * Chooses a pack's entries by the arguments of a command. A Selector first sorts the argument
 * indices into exact names, folders and patterns; each name passed to it is then looked up in the
 * two hashes and tried against the patterns, and the arguments that hit are marked. The marks
 * build up as names pass, so what is missing is known only after the whole directory has been
 * walked. Exclusion keeps no state between names.
 */
#include "paklib/entry_selection.h"

#include <fnmatch.h>

#include "paklib/name_text.h"

namespace paklib {
namespace {

bool Matches(const std::string& pattern, std::string_view name, bool wildcards) {
  // Equality comes first so that a name holding wildcard characters can be given as it stands:
  // a[1].txt picks the entry a[1].txt, though fnmatch would read it as a1.txt.
  if (name == pattern) return true;
  // fnmatch reads up to a zero byte; a name never holds one.
  return wildcards && ::fnmatch(pattern.c_str(), std::string(name).c_str(), 0) == 0;
}

// fnmatch takes these (and '\' escapes); without them a pattern is its name.
bool IsPattern(const std::string& argument, bool wildcards) {
  return wildcards && argument.find_first_of("*?[\\") != std::string::npos;
}

bool EndsWithSlash(const std::string& argument) { return !argument.empty() && argument.back() == '/'; }

}  // namespace

Selector::Selector(const std::vector<std::string>& arguments, bool wildcards, const NameCoding& coding)
    : arguments_(arguments),
      wildcards_(wildcards),
      coding_(coding),
      picked_(arguments.size(), false),
      folderBelow_(arguments.size(), false) {
  for (uint32_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (IsPattern(argument, wildcards))
      patterns_.push_back(k);
    else
      (EndsWithSlash(argument) ? folders_ : names_)[argument].push_back(k);
  }
}

// Goes on after the first hit, because every argument that picks the name has to be marked, not
// just one.
bool Selector::Picks(std::string_view name) {
  if (arguments_.empty()) return true;
  bool picked = false;
  const auto pick = [&](const ByName& table, std::string_view key) {
    if (const auto found = table.find(key); found != table.end()) {
      for (const uint32_t k : found->second) picked_[k] = true;
      picked = true;
    }
  };
  pick(names_, name);
  // Each folder the name lies below: "a/" and "a/b/" for "a/b/c".
  for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1)) {
    // A slash that ends the name has nothing behind it: the name "a/" does not lie below the
    // folder "a/".
    if (slash + 1 == name.size()) break;
    pick(folders_, name.substr(0, slash + 1));
    // The argument "a" does not pick "a/b"; this is only noted, so that MissingTexts can suggest
    // "a/".
    if (const auto found = names_.find(name.substr(0, slash)); found != names_.end())
      for (const uint32_t k : found->second) folderBelow_[k] = true;
  }
  for (const uint32_t k : patterns_) {
    const std::string& argument = arguments_[k];
    // Qualified because the member Picks hides the free function of that name.
    if (paklib::Picks(argument, name, true)) {
      picked_[k] = true;
      picked = true;
    }
    // The same note for a pattern, compared literally: "a[1]" against the name "a[1]/x". At least
    // one byte must follow the slash.
    if (!EndsWithSlash(argument) && name.size() > argument.size() + 1 &&
        name.compare(0, argument.size(), argument) == 0 && name[argument.size()] == '/')
      folderBelow_[k] = true;
  }
  return picked;
}

std::vector<std::string> Selector::Missing() const {
  std::vector<std::string> missing;
  for (size_t k = 0; k < arguments_.size(); ++k)
    if (!picked_[k]) missing.push_back(arguments_[k]);
  return missing;
}

std::vector<std::string> Selector::MissingTexts() const {
  std::vector<std::string> texts;
  for (size_t k = 0; k < arguments_.size(); ++k) {
    if (picked_[k]) continue;
    const std::string& argument = arguments_[k];
    // The backslash is left out here, unlike in IsPattern: an argument with no other special
    // character is worded as a plain name.
    const bool pattern = wildcards_ && argument.find_first_of("*?[") != std::string::npos;
    std::string text = (pattern ? "no entry matches " : "no entry ") + coding_.Shown(argument);
    if (folderBelow_[k]) text += " (" + coding_.Shown(argument + "/") + " takes the folder)";
    texts.push_back(text);
  }
  return texts;
}

bool Picks(const std::string& argument, std::string_view name, bool wildcards) {
  if (!EndsWithSlash(argument)) return Matches(argument, name, wildcards);
  if (name.size() <= argument.size()) return false;
  if (name.substr(0, argument.size()) == argument) return true;
  return wildcards && Matches(argument + "*", name, true);
}

Selection SelectEntries(const PackContents& pack, const std::vector<std::string>& arguments, bool wildcards,
                        const NameCoding& coding) {
  return SelectEntries(pack.entries, arguments, wildcards, coding);
}

Selection SelectEntries(std::span<const core::PackEntry> entries, const std::vector<std::string>& arguments,
                        bool wildcards, const NameCoding& coding) {
  Selector selector(arguments, wildcards, coding);
  Selection selection;
  // Without arguments every entry is taken, so the final size is known beforehand.
  if (arguments.empty()) selection.entries.reserve(entries.size());
  for (uint32_t i = 0; i < entries.size(); ++i)
    if (selector.Picks(EntryName(entries[i]))) selection.entries.push_back(i);
  selection.missing = selector.Missing();
  selection.notFound = selector.MissingTexts();
  return selection;
}

bool Excluded(const std::vector<std::string>& excludes, std::string_view name, bool wildcards) {
  for (const std::string& pattern : excludes) {
    if (Matches(pattern, name, wildcards)) return true;
    // For "a/b/c" this tries "a", "a/", "a/b" and "a/b/", so a pattern for a folder leaves out the
    // whole tree below it.
    for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1))
      if (Matches(pattern, name.substr(0, slash), wildcards) || Matches(pattern, name.substr(0, slash + 1), wildcards))
        return true;
  }
  return false;
}

}  // namespace paklib
