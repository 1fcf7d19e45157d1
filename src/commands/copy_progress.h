// The progress line that a block copy shows after each block.
#pragma once
#include <cstdint>

// At 0-based `column` of row 19, as if the line were cleared to the
// window's right edge and then written: (two blanks when `indent`) the
// bytes copied so far, " bytes of ", the whole size and " copied.", with no
// line end; the cursor stays behind the text.
void ShowCopyProgress(int column, bool indent, int32_t copied, int32_t size);
