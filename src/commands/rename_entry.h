// F8: gives one entry a new name of at most 50 characters, which may also
// move it to another directory of the pack's tree.
#pragma once
#include <cstdint>

// entry: 1-based. The new name reaches the file only while the directory is
// at its end; otherwise it lives in memory until a rebuild. A longer name,
// or a number outside 1..count, changes nothing.
void RenameEntry(uint16_t entry);
