// F3: drops one entry's record from the directory, in memory and in the
// pack; its data stays in the file, unreferenced, until a rebuild.
#pragma once
#include <cstdint>

// entry: 1-based. Asks for confirmation first; refuses while the directory
// is not at the end of the file. A number outside 1..count does nothing.
void RemoveEntry(uint16_t entry);
