/*
 * Each BIOS read removes one whole keystroke, character in the low byte and scan code in the high
 * byte, so a caller gets one half and loses the other.
 */
#include "toolkit/keyboard.h"

#include "platform/bios.h"
#include "toolkit/console.h"

void FlushKeys() {
  while (KeyWaiting()) ReadKeyChar();
}

uint8_t ReadKeyChar() { return static_cast<uint8_t>(platform::BiosReadKey() & 0xFF); }

uint8_t ReadScanCode() { return static_cast<uint8_t>(platform::BiosReadKey() >> 8); }

void Beep() {
  ToneOn(300);
  DelayMs(15);
  ToneOff();
}
