// Names that occur more than once among a converted pack's entries: kept,
// every one, since real packs hold a few and engines read them, but named.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "paklib/reporter.h"

namespace paklib::formats {

class DuplicateNames {
 public:
  // Entry `number` (1-based) has `name` (its bytes).
  void Add(const std::string& name, size_t number) { numbers_[name].push_back(number); }
  // One note a duplicated name, in the order of first appearance.
  void Note(const std::string& output, Reporter& reporter) const;

 private:
  std::map<std::string, std::vector<size_t>> numbers_;
};

}  // namespace paklib::formats
