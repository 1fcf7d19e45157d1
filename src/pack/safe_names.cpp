/*
 * Applies the core naming rule to an entry's raw field, passed as a view into Directory, not a
 * copy.
 */
#include "pack/safe_names.h"

#include "pack/pack_directory.h"

std::string_view NameField(uint16_t entry) {
  const auto& name = Directory.entries[entry].name;
  return {reinterpret_cast<const char*>(name.data()), name.size()};
}

NameFault ExtractionFault(uint16_t entry, bool withPaths) {
  return core::ExtractionFault(NameField(entry), withPaths);
}
