// The PACK operand: a file, or "-" for standard input or output. A file
// named "-" is given as "./-".
#pragma once
#include <string>

#include "jox_pak/verbs.h"
#include "paklib/open_file.h"

namespace jox_pak {

inline bool IsStandardStream(const std::string& packName) { return packName == "-"; }

// What a verb reads of its pack: the header and directory only (list,
// info, check), or entries' data too.
enum class PackUse { Directory, Data };

// The pack a verb reads. With "-", what standard input holds: for Data
// kept for the verb in a nameless file in $TMPDIR (else /tmp) that goes
// when the verb ends, whatever happens; for Directory read as a stream,
// the data passed by and only header and directory kept, in memory. No
// room fails (Io) in words.
paklib::OpenFile OpenPackToRead(const VerbContext& context, const std::string& packName, PackUse use);
// Fails (Usage) when a verb that changes its pack is given "-".
void RefuseStandardStream(const VerbContext& context, const std::string& packName);

}  // namespace jox_pak
