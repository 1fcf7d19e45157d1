// F5: view or play one entry, chosen by its type.
#pragma once
#include <cstdint>

// entry is 1-based. Pictures and text screens are shown, sounds start in the
// background when a card was found; every other type does nothing.
void ViewEntry(uint16_t entry);
