/*
 * Deletes a directory record by closing the gap in memory and writing the shorter directory back.
 * All refusals and the confirmation come before the first change, so leaving early keeps memory
 * and file as they were.
 */
#include "commands/remove_entry.h"

#include <string_view>

#include "commands/command_window.h"
#include "pack/directory_placement.h"
#include "pack/edit_check.h"
#include "pack/pack_directory.h"
#include "toolkit/console.h"
#include "toolkit/keyboard.h"

void RemoveEntry(uint16_t entry) {
  if (entry < 1 || entry > Directory.count) return;
  OpenCommandWindow();
  if (const char* refusal = EditAccessRefusal()) {
    ShowRefusal(refusal);
    return;
  }
  if (!DirectoryAtEnd()) {
    ShowDirectoryNotAtEnd();
    return;
  }
  const auto& name = Directory.entries[entry].name;
  WriteText(" This will remove file ");
  // The whole field, zero bytes included: the font shows them as blanks.
  WriteText(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
  NewLine();
  WriteText(" Okay? (y/n)");
  NewLine();
  FlushKeys();
  if (WaitForYesNo() == 'N') return;
  if (const char* refusal = InPlaceRefusal()) {
    ShowRefusal(refusal);
    return;
  }
  Directory.header.dirLength -= static_cast<int32_t>(kRecordBytes);
  // Removing entry 2 of 5 moves 3, 4 and 5 down one place; removing the last moves nothing. Types
  // move along, since both arrays share one index.
  for (uint16_t i = static_cast<uint16_t>(entry + 1); i <= Directory.count; ++i) {
    Directory.entries[i - 1u] = Directory.entries[i];
    Directory.types[i - 1u] = Directory.types[i];
  }
  --Directory.count;
  WriteBackDirectory();
}
