// A text-screen entry (.bin): 4000 bytes in the layout of the colour text
// frame buffer, 80 x 25 cells of character and attribute.
#pragma once
#include <cstdint>

// Copies 4000 bytes from the entry's offset onto the text screen (whatever
// the entry's size), beeps and waits for a key, which it consumes. Reads are
// under the I/O check: a pack that ends sooner ends the program with 100.
void ViewTextScreen(uint16_t entry);
