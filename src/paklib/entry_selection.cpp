#include "paklib/entry_selection.h"

#include <fnmatch.h>

#include "paklib/name_text.h"

namespace paklib {
namespace {

bool Matches(const std::string& pattern, std::string_view name, bool wildcards) {
  if (name == pattern) return true;
  // fnmatch reads up to a zero byte; a name never holds one.
  return wildcards && ::fnmatch(pattern.c_str(), std::string(name).c_str(), 0) == 0;
}

}  // namespace

std::vector<std::string> EntryNames(const PackContents& pack) {
  std::vector<std::string> names;
  names.reserve(pack.entries.size());
  for (const core::PackEntry& entry : pack.entries) names.emplace_back(EntryName(entry));
  return names;
}

bool Picks(const std::string& argument, std::string_view name, bool wildcards) {
  if (argument.empty() || argument.back() != '/') return Matches(argument, name, wildcards);
  if (name.size() <= argument.size()) return false;
  if (name.substr(0, argument.size()) == argument) return true;
  return wildcards && Matches(argument + "*", name, true);
}

Selection SelectEntries(const std::vector<std::string>& names, const std::vector<std::string>& arguments,
                        bool wildcards) {
  Selection selection;
  std::vector<bool> picked(names.size(), arguments.empty());
  for (const std::string& argument : arguments) {
    bool found = false;
    for (size_t i = 0; i < names.size(); ++i) {
      if (!Picks(argument, names[i], wildcards)) continue;
      picked[i] = true;
      found = true;
    }
    if (!found) selection.missing.push_back(argument);
  }
  for (size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) selection.entries.push_back(i);
  return selection;
}

bool Excluded(const std::vector<std::string>& excludes, std::string_view name, bool wildcards) {
  for (const std::string& pattern : excludes) {
    if (Matches(pattern, name, wildcards)) return true;
    for (size_t slash = name.find('/'); slash != std::string_view::npos; slash = name.find('/', slash + 1))
      if (Matches(pattern, name.substr(0, slash), wildcards) || Matches(pattern, name.substr(0, slash + 1), wildcards))
        return true;
  }
  return false;
}

std::string NoEntryText(const std::vector<std::string>& names, const std::string& argument, bool wildcards) {
  const bool pattern = wildcards && argument.find_first_of("*?[") != std::string::npos;
  const std::string text = (pattern ? "no entry matches " : "no entry ") + ShownName(argument);
  if (argument.empty() || argument.back() == '/') return text;
  const std::string folder = argument + "/";
  for (const std::string& name : names)
    if (name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0)
      return text + " (" + ShownName(folder) + " takes the folder)";
  return text;
}

}  // namespace paklib
