// F1, and the worker of F2: one entry's data into a disk file.
#pragma once
#include <cstdint>

// Copies entry 1..count into a file created anew in the current directory:
// under ShortName, or under DosPath when withPaths. Whole 4072-byte blocks
// move in one read and one write each, with a progress line on screen row
// 20; the rest goes one byte per request. Normal mode opens and clears the
// command window and ends with " Done!! Press a key!" and a wait; quiet mode
// writes into the command window as the caller left it and says nothing.
// An entry is not written when its name is unsafe (safe_names.h), when the
// name leads to the open pack, or when the disk refuses the name (a link, a
// directory, a read-only file in its place, or a file in the way of its
// directories): normal mode says why and waits for a key, quiet mode
// returns. Every other file operation is checked (100 for an entry running
// past the end of the pack, 101 for a full disk). Leaves the whole screen
// as window, white on blue. Returns whether the entry was written.
bool ExtractEntry(uint16_t entry, bool quiet, bool withPaths);
