// The progress line that a block copy shows after each block.
#pragma once
#include <cstdint>

// At 0-based `column` of row 19: the line cleared to the window's right
// edge, then (after two blanks when `indent`) the bytes copied so far,
// " bytes of ", the whole size and " copied.", with no line end.
void ShowCopyProgress(int column, bool indent, int32_t copied, int32_t size);
