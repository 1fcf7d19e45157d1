/*
 * Turns name arguments into entry indexes by marking matches in a bit per entry, and collects the
 * names that matched nothing.
 */
#include "jox_pak/entry_selection.h"

namespace jox_pak {

Selection SelectEntries(const PackContents& pack, const std::vector<std::string>& names) {
  Selection selection;
  // With no names each entry starts out picked.
  std::vector<bool> picked(pack.entries.size(), names.empty());
  for (const std::string& name : names) {
    const bool prefix = !name.empty() && name.back() == '/';
    bool found = false;
    for (size_t i = 0; i < pack.entries.size(); ++i) {
      const std::string_view entry = EntryName(pack.entries[i]);
      // "maps/" picks "maps/a" but not an entry called just "maps/".
      if (prefix ? entry.size() > name.size() && entry.substr(0, name.size()) == name : entry == name) {
        picked[i] = true;
        found = true;
      }
    }
    if (!found) selection.missing.push_back(name);
  }
  // Reading the marks in order gives directory order, and an entry matched twice appears once.
  for (size_t i = 0; i < picked.size(); ++i)
    if (picked[i]) selection.entries.push_back(i);
  return selection;
}

}  // namespace jox_pak
