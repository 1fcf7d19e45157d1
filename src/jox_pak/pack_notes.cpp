/*
 * Adds a console note when a written pack exceeds core::kLoadLimit entries; a count equal to the
 * limit passes without one.
 */
#include "jox_pak/pack_notes.h"

#include "core/pack_format.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

void NoteEntryCount(Console& console, const std::string& packName, size_t entries) {
  if (entries <= core::kLoadLimit) return;
  console.Note(paklib::ShownName(packName) + ": " + std::to_string(entries) +
               " entries; the full-screen program jox opens packs of at most " + std::to_string(core::kLoadLimit));
}

}  // namespace jox_pak
