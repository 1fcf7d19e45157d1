/*
 * Fills the type table from the entries and counts by it, so ClassifyEntries has to run before
 * CountOfType.
 */
#include "pack/entry_types.h"

#include "pack/pack_directory.h"

void ClassifyEntries() {
  for (uint16_t i = 1; i <= Directory.count; ++i) Directory.types[i] = ClassifyEntry(Directory.entries[i]);
}

uint16_t CountOfType(uint8_t type) {
  uint16_t n = 0;
  for (uint16_t i = 1; i <= Directory.count; ++i)
    if (Directory.types[i] == type) ++n;
  return n;
}
