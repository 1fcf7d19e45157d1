// The PACK operand: a file, or "-" for standard input or output. A file
// named "-" is given as "./-".
#pragma once
#include <string>

#include "jox_pak/verbs.h"
#include "paklib/open_file.h"

namespace jox_pak {

inline bool IsStandardStream(const std::string& packName) { return packName == "-"; }

// The pack a verb reads. With "-", what standard input holds, kept for the
// verb in a nameless file in $TMPDIR (else /tmp) that goes when the verb
// ends, whatever happens; no room there fails (Io) in words.
paklib::OpenFile OpenPackToRead(const VerbContext& context, const std::string& packName);
// Fails (Usage) when a verb that changes its pack is given "-".
void RefuseStandardStream(const VerbContext& context, const std::string& packName);

}  // namespace jox_pak
