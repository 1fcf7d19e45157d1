/*
 * Replaces the name field of one record, writes the directory back and classifies the entries
 * again, since a type depends on the name.
 */
#include "commands/rename_entry.h"

#include <algorithm>
#include <string>

#include "commands/command_window.h"
#include "pack/directory_placement.h"
#include "pack/edit_check.h"
#include "pack/entry_types.h"
#include "pack/pack_directory.h"
#include "toolkit/console.h"
#include "toolkit/screen.h"

namespace {

// Shorter than the 56-byte field, so the copy below fits and zero bytes follow the name.
constexpr size_t kLongestName = 50;

}  // namespace

void RenameEntry(uint16_t entry) {
  if (entry < 1 || entry > Directory.count) return;
  OpenCommandWindow();
  if (const char* refusal = EditAccessRefusal()) {
    ShowRefusal(refusal);
    return;
  }
  WriteText(" Please Enter new name for Entry no: ");
  WriteNumber(entry);
  NewLine();
  ShowCursor();
  WriteChar('>');
  const std::string name = ReadLine();
  if (name.size() > kLongestName) return;
  // Held in memory only when the directory is not at the end: nothing is written then.
  if (const char* refusal = DirectoryAtEnd() ? InPlaceRefusal() : nullptr) {
    HideCursor();
    NewLine();
    ShowRefusal(refusal);
    return;
  }
  auto& field = Directory.entries[entry].name;
  // Without this, the tail of a longer old name would remain behind a shorter new one.
  field.fill(0);
  std::copy(name.begin(), name.end(), field.begin());
  HideCursor();
  WriteBackDirectory();
  ClassifyEntries();
}
