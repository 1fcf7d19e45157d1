/*
 * Loads a pack's header and directory into memory through DirectoryReader, and offers the name
 * views and the data range check that work on the result.
 */
#include "paklib/pack_contents.h"

#include "core/directory_checks.h"
#include "core/safe_names.h"
#include "core/shown_name.h"
#include "paklib/directory_reader.h"
#include "paklib/failure.h"

namespace paklib {

PackContents ReadPack(OpenFile& pack) {
  DirectoryReader reader(pack);
  PackContents contents{reader.Header(), {}, reader.FileSize()};
  contents.entries.reserve(reader.Count());
  // Appending keeps the order in which the reader hands records over, on which entry numbers in
  // messages rest.
  reader.ForEach([&](uint64_t, const core::PackEntry& entry) { contents.entries.push_back(entry); });
  return contents;
}

// The view points into the record itself, so it must not outlive the entry or a move of the vector
// holding it.
std::string_view NameFieldOf(const core::PackEntry& entry) {
  return {reinterpret_cast<const char*>(entry.name.data()), entry.name.size()};
}

std::string_view EntryName(const core::PackEntry& entry) { return core::NameProper(NameFieldOf(entry)); }

// Has to run before the first write to the pack, because its message promises that nothing was
// changed.
void RequireWholeData(const std::string& packName, const PackContents& pack) {
  for (size_t i = 0; i < pack.entries.size(); ++i)
    if (!core::InsideFile(pack.entries[i], pack.fileSize))
      throw Failure(ExitCode::NotAPack, core::ShownName(packName) + ": damaged: the data of entry " + std::to_string(i + 1) +
                                            " lies outside the file; nothing was changed");
}

}  // namespace paklib
