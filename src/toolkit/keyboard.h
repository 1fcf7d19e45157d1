// Keyboard reads through the BIOS, and the short beep.
#pragma once
#include <cstdint>

// Drops every keystroke waiting in the buffer.
void FlushKeys();
// Waits for a keystroke, removes it and returns its character code.
uint8_t ReadKeyChar();
// Waits for a keystroke, removes it and returns its scan code.
uint8_t ReadScanCode();
// 300 Hz for 15 ms.
void Beep();
