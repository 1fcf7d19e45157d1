#include "pack/safe_names.h"

#include <string>
#include <string_view>

#include "pack/entry_names.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool StaysBelow(std::string_view path) {
  if (!path.empty() && IsSeparator(path.front())) return false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::string_view level = path.substr(start, end - start);
    if (level == ".." || (level.size() >= 2 && level[1] == ':')) return false;
    start = end + 1;
  }
  return true;
}

bool EndsInFileName(std::string_view path) { return !path.empty() && !IsSeparator(path.back()); }

}  // namespace

NameFault ExtractionFault(uint16_t entry, bool withPaths) {
  const std::string file = withPaths ? DosPath(entry) : ShortName(entry);
  bool below = StaysBelow(DosPath(entry)) && StaysBelow(file);
  if (withPaths) {
    const uint8_t levels = NameSlashCount(entry);
    for (uint8_t k = 1; below && k <= levels; ++k) below = StaysBelow(PathComponent(entry, k));
  }
  if (!below) return NameFault::LeavesDirectory;
  return EndsInFileName(file) ? NameFault::None : NameFault::NoFileName;
}
