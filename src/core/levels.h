// Splitting a name into its levels, for every layer that reads names.
#pragma once
#include <cstddef>
#include <string_view>

namespace core {

// '/' and '\' separate levels alike, in pack names as in DOS names.
constexpr bool IsLevelSeparator(char c) { return c == '/' || c == '\\'; }

// Calls visit(level) for each text between separators, empty ones included:
// "a//b/" gives "a", "", "b", "".
template <typename IsSeparator, typename Visit>
void ForEachLevel(std::string_view text, IsSeparator isSeparator, Visit visit) {
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || isSeparator(text[i])) {
      visit(text.substr(start, i - start));
      start = i + 1;
    }
  }
}

// Whether a name holds an empty or "." level ("a//b", "./a", "a/"): a
// name that no folder of a file system can show as it is.
inline bool HasEmptyLevel(std::string_view name) {
  bool empty = false;
  ForEachLevel(name, IsLevelSeparator, [&](std::string_view level) { empty = empty || level.empty() || level == "."; });
  return empty;
}

}  // namespace core
