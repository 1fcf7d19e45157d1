#include "paklib/entry_selection.h"

#include "paklib/name_text.h"

namespace paklib {

Selection SelectEntries(const PackContents& pack, const std::vector<std::string>& names) {
  Selection selection;
  std::vector<bool> picked(pack.entries.size(), names.empty());
  for (const std::string& name : names) {
    const bool prefix = !name.empty() && name.back() == '/';
    bool found = false;
    for (size_t i = 0; i < pack.entries.size(); ++i) {
      const std::string_view entry = EntryName(pack.entries[i]);
      if (prefix ? entry.size() > name.size() && entry.substr(0, name.size()) == name : entry == name) {
        picked[i] = true;
        found = true;
      }
    }
    if (!found) selection.missing.push_back(name);
  }
  for (size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) selection.entries.push_back(i);
  return selection;
}

std::string NoEntryText(const PackContents& pack, const std::string& name) {
  const std::string text = "no entry " + ShownName(name);
  if (name.empty() || name.back() == '/') return text;
  const std::string folder = name + "/";
  for (const PackEntry& entry : pack.entries)
    if (EntryName(entry).substr(0, folder.size()) == folder)
      return text + " (" + ShownName(folder) + " takes the folder)";
  return text;
}

}  // namespace paklib
