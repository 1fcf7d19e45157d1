// Entry names as text for people and for scripts. Names are bytes; these
// forms show every byte and lose none.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "core/safe_names.h"
#include "core/shown_name.h"

namespace paklib {

using core::ShownName;
using core::ShownWidth;
// Why extraction refuses a name with this fault ("" for None).
std::string RefusalReason(core::NameFault fault);
// Each byte as two lower-case hex digits.
std::string HexBytes(std::string_view bytes);

}  // namespace paklib
