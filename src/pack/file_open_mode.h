// Program-wide access mode for opening existing files: 0 read only, 2 read
// and write. OpenPack sets 2; FileExists and shutdown set 0.
#pragma once
#include <cstdint>

extern uint8_t FileOpenMode;
