// Entries' data to standard output, for cat and extract -O.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "jox_pak/verbs.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

// Writes the chosen entries (0-based, directory order) back to back. Of a
// duplicated name only the first entry is written and the later ones are
// noted; an entry whose data lies outside the file is named and left out
// (NotAPack at the end). Fails (Io) when standard output takes no more.
paklib::ExitCode WriteEntriesOut(const VerbContext& context, paklib::OpenFile& file, const paklib::PackContents& pack,
                         const std::vector<size_t>& chosen);

}  // namespace jox_pak
