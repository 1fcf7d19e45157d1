// Which entries extraction may write: the rule of core/safe_names.h on an
// entry's name field. In short: '/' and '\' separate levels alike; flat
// extraction judges only the bare name that reaches the disk; a tree is
// refused when it would leave the base (absolute, a drive, a ".." level) or
// ends in no file name. No symbolic link below the base is followed: an
// entry whose directories or file name meet a link already on disk is
// refused and nothing there is replaced; the base itself is used as the user
// named it. A name the disk still refuses is refused as a name, never a
// run-time error.
#pragma once
#include <cstdint>
#include <string_view>

#include "core/safe_names.h"

using core::NameFault;

// The 56 bytes of entry 1..count's name field.
std::string_view NameField(uint16_t entry);
// Whether entry 1..count may be written under its bare name (withPaths
// false) or as its tree below the base (withPaths true).
NameFault ExtractionFault(uint16_t entry, bool withPaths);
