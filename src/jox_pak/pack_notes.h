// What jox-pak says about a pack it has written.
#pragma once
#include <cstddef>
#include <string>

#include "jox_pak/console.h"

namespace jox_pak {

// Past 950 entries: that the full-screen program will not open the pack.
void NoteEntryCount(Console& console, const std::string& packName, size_t entries);

}  // namespace jox_pak
