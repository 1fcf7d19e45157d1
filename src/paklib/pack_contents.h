// A pack's header and directory as read from its file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pack_format.h"
#include "paklib/open_file.h"

namespace paklib {

struct PackContents {
  core::PackHeader header;
  std::vector<core::PackEntry> entries;  // in directory order; entry n is entries[n - 1]
  uint64_t fileSize = 0;

  uint64_t DirectoryOffset() const { return core::DirectoryOffset(header); }
  uint64_t DirectoryEnd() const { return DirectoryOffset() + core::kRecordBytes * entries.size(); }
};

// Reads the header and every record, failing as DirectoryReader does. It
// holds the directory once: 64 bytes a record, as the file does.
PackContents ReadPack(OpenFile& pack);

// The record's 56 name bytes.
std::string_view NameFieldOf(const core::PackEntry& entry);
// The bytes before the first zero of a record's name (all 56 without one).
std::string_view EntryName(const core::PackEntry& entry);
// Fails (NotAPack) naming the first entry whose data lies outside the file:
// such a pack can be listed, checked and partly extracted, not rewritten.
void RequireWholeData(const std::string& packName, const PackContents& pack);

}  // namespace paklib
