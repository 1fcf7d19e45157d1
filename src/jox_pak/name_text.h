// Entry names as text for people and for scripts. Names are bytes; these
// forms show every byte and lose none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/safe_names.h"

namespace jox_pak {

// The name for a terminal: valid UTF-8 that a terminal can show stays as it
// is; control bytes (C0, DEL, C1), bytes that are not valid UTF-8 and the
// backslash itself become \xHH and \\, so two names never look alike.
std::string ShownName(std::string_view bytes);
// The columns a ShownName takes (one per character).
size_t ShownWidth(std::string_view shown);
// A JSON string literal, quotes included, of valid UTF-8 text.
std::string JsonString(std::string_view text);
// Why extraction refuses a name with this fault ("" for None).
std::string RefusalReason(core::NameFault fault);
// Each byte as two lower-case hex digits.
std::string HexBytes(std::string_view bytes);

}  // namespace jox_pak
