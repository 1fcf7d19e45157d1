/*
 * Splits a name into levels once, in the constructor, then derives the bare name, the tree path
 * and their faults from those views. Flat checks judge only the bare name, tree checks the whole
 * path.
 */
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

ParsedName::ParsedName(std::string_view field) : proper_(NameProper(field)) {
  // One allocation for the few levels a pack's names hold.
  levels_.reserve(8);
  ForEachLevel(proper_, [&](std::string_view level) { levels_.push_back(level); });
  // The bytes from the end of the name proper up to byte 49: a 10-byte name gives bytes 10 to 48,
  // one of 49 or more gives none. Taking the maximum keeps the second substr's start in range.
  const std::string_view behind = field.substr(0, std::max(kBareNameSearch, proper_.size())).substr(proper_.size());
  separatorBehindEnd_ = std::any_of(behind.begin(), behind.end(), IsLevelSeparator);
}

std::string_view ParsedName::Bare() const {
  // The search takes the last separator of the first 49 bytes, and one
  // behind the zero byte leaves the whole name.
  std::string_view bare = proper_;
  if (separatorBehindEnd_) return bare;
  for (size_t k = 1; k < levels_.size(); ++k) {
    const size_t start = static_cast<size_t>(levels_[k].data() - proper_.data());
    // The separator sits at start - 1, and later levels override earlier ones. In "a/b.wav" level
    // 1 starts at 2, its separator is at 1, and the bare name is "b.wav".
    if (start - 1 < kBareNameSearch) bare = proper_.substr(start);
  }
  return bare;
}

std::vector<std::string_view> ParsedName::Tree() const {
  std::vector<std::string_view> tree;
  tree.reserve(levels_.size());
  for (const std::string_view level : levels_)
    if (!level.empty() && level != ".") tree.push_back(level);
  return tree;
}

NameFault ParsedName::FlatFault() const {
  const std::string_view bare = Bare();
  if (std::any_of(bare.begin(), bare.end(), IsLevelSeparator)) return NameFault::HoldsSeparator;
  if (NamesDrive(bare)) return NameFault::LeavesDirectory;
  return IsFileName(bare) ? NameFault::None : NameFault::NoFileName;
}

NameFault ParsedName::TreeFault() const {
  if (!proper_.empty() && IsLevelSeparator(proper_.front())) return NameFault::LeavesDirectory;
  if (std::any_of(levels_.begin(), levels_.end(),
                  [](std::string_view level) { return level == ".." || NamesDrive(level); }))
    return NameFault::LeavesDirectory;
  // back() has an element even for an empty name, since ForEachLevel visits at least one level.
  return IsFileName(levels_.back()) ? NameFault::None : NameFault::NoFileName;
}

}  // namespace core
