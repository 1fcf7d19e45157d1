// What a host may show of the machine: a copy of the video state taken on the
// CPU thread at a safe point. Hosts never read machine memory themselves.
#pragma once
#include <array>
#include <cstdint>

namespace machine {

struct Frame {
  uint64_t serial = 0;   // grows by one per published frame
  uint64_t time = 0;     // machine time of the copy, ns
  bool modeSet = false;  // the program drives the screen: a mode set or a DAC write (hosts go full screen)
  uint8_t mode = 0x03;   // 03h text 80x25, 13h graphics 320x200x256
  // Text mode: 80x25 cells, character then attribute, as at B800:0000.
  std::array<uint8_t, 4000> text{};
  // Mode 13h: 320x200 palette indices, as at A000:0000.
  std::array<uint8_t, 64000> pixels{};
  // DAC: 256 x (red, green, blue), 6-bit components.
  std::array<uint8_t, 768> dac{};
  // Attribute controller palette: text colour 0-15 -> DAC index.
  std::array<uint8_t, 16> attributePalette{};
  bool blinkEnabled = true;  // attribute bit 7 blinks (else bright background)
  std::array<uint8_t, 4096> font{};  // 256 glyphs x 16 rows, bit 7 leftmost
  uint8_t cursorColumn = 0;
  uint8_t cursorRow = 0;
  uint8_t cursorStart = 0x06;  // scan lines; bit 5 of start hides the cursor
  uint8_t cursorEnd = 0x07;
};

inline bool CursorVisible(const Frame& f) { return (f.cursorStart & 0x20) == 0 && f.cursorStart <= f.cursorEnd; }

}  // namespace machine
