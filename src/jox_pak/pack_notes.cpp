/*
 * Notes a finished pack's entry count on the console when it is above the limit: 950 entries pass
 * silently, 951 do not.
 */
#include "jox_pak/pack_notes.h"

#include "jox_pak/name_text.h"
#include "jox_pak/pack_contents.h"

namespace jox_pak {

void NoteEntryCount(Console& console, const std::string& packName, size_t entries) {
  if (entries <= kFullScreenEntryLimit) return;
  console.Note(ShownName(packName) + ": " + std::to_string(entries) +
               " entries; the full-screen program jox opens packs of at most 950");
}

}  // namespace jox_pak
