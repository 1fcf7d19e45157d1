// Scan codes of a US PC keyboard, as the BIOS reports them in the high byte
// of a keystroke.
#pragma once
#include <cstdint>

enum ScanCode : uint8_t {
  kEsc = 0x01,
  kBackspace = 0x0E,
  kTab = 0x0F,
  kKeyY = 0x15,
  kEnter = 0x1C,
  kKeyN = 0x31,
  kSpace = 0x39,
  kF1 = 0x3B,
  kF2 = 0x3C,
  kF3 = 0x3D,
  kF4 = 0x3E,
  kF5 = 0x3F,
  kF6 = 0x40,
  kF7 = 0x41,
  kF8 = 0x42,
  kF9 = 0x43,
  kF10 = 0x44,
  kHome = 0x47,
  kUp = 0x48,
  kPgUp = 0x49,
  kLeft = 0x4B,
  kRight = 0x4D,
  kEnd = 0x4F,
  kDown = 0x50,
  kPgDn = 0x51,
  kIns = 0x52,
  kDel = 0x53,
};
