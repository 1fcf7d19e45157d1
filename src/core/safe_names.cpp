#include "core/safe_names.h"

#include <algorithm>

#include "core/levels.h"

namespace core {
namespace {

bool NamesDrive(std::string_view level) { return level.size() >= 2 && level[1] == ':'; }

bool IsFileName(std::string_view level) { return !level.empty() && level != "." && level != ".."; }

template <typename Visit>
void ForEachLevel(std::string_view name, Visit visit) {
  core::ForEachLevel(name, IsLevelSeparator, visit);
}

}  // namespace

std::string_view NameProper(std::string_view field) { return field.substr(0, field.find('\0')); }

std::string_view BareName(std::string_view field) {
  const std::string_view name = NameProper(field);
  const std::string_view searched = field.substr(0, std::min(field.size(), kBareNameSearch));
  const auto last = std::find_if(searched.rbegin(), searched.rend(), IsLevelSeparator);
  const size_t p = static_cast<size_t>(searched.rend() - last);  // behind the separator; 0 without one
  if (p != 0 && p <= name.size()) return name.substr(p);
  return name;
}

std::vector<std::string_view> TreeLevels(std::string_view field) {
  std::vector<std::string_view> levels;
  // One allocation for the few levels a pack's names hold.
  levels.reserve(8);
  ForEachLevel(NameProper(field), [&](std::string_view level) {
    if (!level.empty() && level != ".") levels.push_back(level);
  });
  return levels;
}

NameFault FlatFault(std::string_view field) {
  const std::string_view bare = BareName(field);
  if (std::any_of(bare.begin(), bare.end(), IsLevelSeparator)) return NameFault::HoldsSeparator;
  if (NamesDrive(bare)) return NameFault::LeavesDirectory;
  return IsFileName(bare) ? NameFault::None : NameFault::NoFileName;
}

NameFault TreeFault(std::string_view field) {
  const std::string_view name = NameProper(field);
  if (!name.empty() && IsLevelSeparator(name.front())) return NameFault::LeavesDirectory;
  bool leaves = false;
  std::string_view last;
  ForEachLevel(name, [&](std::string_view level) {
    leaves = leaves || level == ".." || NamesDrive(level);
    last = level;
  });
  if (leaves) return NameFault::LeavesDirectory;
  return IsFileName(last) ? NameFault::None : NameFault::NoFileName;
}

}  // namespace core
