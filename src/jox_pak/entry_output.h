// Entries' data to standard output, for cat and extract -O.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "jox_pak/verbs.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

// All `count` bytes to standard output. Fails (Io) when it takes no more.
void WriteStandardOutput(const unsigned char* bytes, size_t count);

// Writes the chosen entries (0-based, directory order) back to back. Of a
// duplicated name only the first entry is written and the later ones are
// noted; an entry whose data lies outside the file is named and left out
// (NotAPack at the end). Fails (Io) when standard output takes no more.
// `entries[k]` is entry number `numbers[k]` + 1; `fileSize` the pack's.
paklib::ExitCode WriteEntriesOut(const VerbContext& context, paklib::OpenFile& file, uint64_t fileSize,
                                 const std::vector<uint32_t>& numbers, const std::vector<core::PackEntry>& entries);

}  // namespace jox_pak
