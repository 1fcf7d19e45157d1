/*
 * Reports each name that was added under more than one number, listing its numbers in the order
 * they were added.
 */
#include "paklib/formats/duplicate_names.h"

#include <algorithm>

#include "core/shown_name.h"

namespace paklib::formats {

void DuplicateNames::Note(const std::string& output, Reporter& reporter) const {
  std::vector<std::pair<size_t, const std::string*>> duplicated;
  for (const auto& [name, numbers] : numbers_)
    if (numbers.size() > 1) duplicated.emplace_back(numbers.front(), &name);
  // The map runs by name, so sorting by first number restores the order of appearance: a name at 1
  // and 9 comes before one at 2 and 5.
  std::sort(duplicated.begin(), duplicated.end());
  for (const auto& [first, name] : duplicated) {
    std::string list;
    for (const size_t number : numbers_.at(*name)) list += (list.empty() ? "" : ", ") + std::to_string(number);
    reporter.Note(core::ShownName(output) + ": " + core::ShownName(*name) + " is the name of entries " + list +
                  "; all are kept (engines differ on which one they read)");
  }
}

}  // namespace paklib::formats
