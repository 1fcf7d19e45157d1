/*
 * Translates between pack names and host path levels, with core::TreeFault applied in both
 * directions: HostLevels tests a name before splitting it, PackNameOf joins the converted levels
 * and then tests the whole.
 */
#include "mount/host_names.h"

#include <cerrno>

#include "core/cp437.h"
#include "core/levels.h"
#include "core/safe_names.h"

namespace pack_mount {

std::optional<std::vector<std::string>> HostLevels(std::string_view nameProper, std::string& why) {
  if (core::TreeFault(nameProper) != core::NameFault::None) {
    why = "extraction refuses its name";
    return std::nullopt;
  }
  if (core::HasEmptyLevel(nameProper)) {
    why = "its name has an empty or \".\" level";
    return std::nullopt;
  }
  std::vector<std::string> levels;
  core::ForEachLevel(nameProper, core::IsLevelSeparator,
                     [&](std::string_view level) { levels.push_back(core::Cp437ToUtf8(level)); });
  return levels;
}

int PackNameOf(const std::vector<std::string>& levels, NameField& field) {
  std::string name;
  for (const std::string& level : levels) {
    std::string bytes;
    if (!core::Utf8ToCp437(level, bytes)) return EILSEQ;
    if (bytes.find('\\') != std::string::npos) return EINVAL;
    if (!name.empty()) name += '/';
    name += bytes;
  }
  // Counts CP437 bytes, separators included: levels maps and a.bsp join to 10.
  if (name.size() > kNewNameLimit) return ENAMETOOLONG;
  if (core::TreeFault(name) != core::NameFault::None) return EINVAL;
  // Reached only once the checks have passed, so a failure leaves field untouched; the zeros pad
  // what the name does not fill.
  field.fill(0);
  std::copy(name.begin(), name.end(), field.begin());
  return 0;
}

}  // namespace pack_mount
