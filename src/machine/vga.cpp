/*
 * Keeps the adapter's state: text, pixels, palette, font and cursor. SetMode brings it all to a
 * mode's defaults, port writes then change DAC entries one colour component at a time, and CopyTo
 * copies the state into a Frame for display. The retrace functions keep no state and work from the
 * time alone. Reads and writes of DAC data have separate indexes and phases, so neither disturbs
 * the other's position.
 */
#include "machine/vga.h"

#include <algorithm>

namespace machine {
namespace {

// The 64 colours of the EGA-compatible palette: rgbRGB bits, 2/3 and 1/3 steps.
void FillEgaColours(std::array<uint8_t, 768>& dac) {
  // Bits 0-2 add 42 to blue, green and red, bits 3-5 add 21 in the same order. Colour 14h has bits
  // 2 and 4 set and gives 42, 21, 0, which is brown.
  for (int i = 0; i < 64; ++i) {
    dac[3 * i + 0] = static_cast<uint8_t>(((i >> 2) & 1) * 42 + ((i >> 5) & 1) * 21);
    dac[3 * i + 1] = static_cast<uint8_t>(((i >> 1) & 1) * 42 + ((i >> 4) & 1) * 21);
    dac[3 * i + 2] = static_cast<uint8_t>(((i >> 0) & 1) * 42 + ((i >> 3) & 1) * 21);
  }
}

// Mode 13h default: the 16 CGA colours, a 16-step grey ramp, then colour
// wheels at three intensities and saturations (as the VGA BIOS loads).
void FillMode13Colours(std::array<uint8_t, 768>& dac) {
  static constexpr uint8_t kCga[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                          {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                          {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                          {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
  static constexpr uint8_t kGrey[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) dac[3 * i + c] = kCga[i][c];
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c) dac[3 * (16 + i) + c] = kGrey[i];
  // Nine wheels of 24 hues: intensity high/medium/low x saturation
  // high/medium/low, each the five steps of its component ramp.
  static constexpr uint8_t kRamps[9][5] = {{0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                           {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                           {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
  // The wheels follow the 32 colours above: 9 x 24 = 216 entries fill 32 to 247, and the last
  // eight are set to black.
  int index = 32;
  for (const auto& ramp : kRamps) {
    const uint8_t lo = ramp[0], hi = ramp[4];
    for (int hue = 0; hue < 24; ++hue, ++index) {
      // Six sectors of four steps, with one component moving in each. Step 4 is never reached, as
      // its colour is the next sector's first. Hue 5 is sector 1, step 1: in the first wheel red
      // 63, green 0, blue 47.
      const int sector = hue / 4, step = hue % 4;
      const uint8_t up = ramp[step], down = ramp[4 - step];
      uint8_t rgb[3];
      switch (sector) {
        case 0: rgb[0] = up; rgb[1] = lo; rgb[2] = hi; break;    // blue -> magenta
        case 1: rgb[0] = hi; rgb[1] = lo; rgb[2] = down; break;  // magenta -> red
        case 2: rgb[0] = hi; rgb[1] = up; rgb[2] = lo; break;    // red -> yellow
        case 3: rgb[0] = down; rgb[1] = hi; rgb[2] = lo; break;  // yellow -> green
        case 4: rgb[0] = lo; rgb[1] = hi; rgb[2] = up; break;    // green -> cyan
        default: rgb[0] = lo; rgb[1] = down; rgb[2] = hi; break; // cyan -> blue
      }
      for (int c = 0; c < 3; ++c) dac[3 * index + c] = rgb[c];
    }
  }
  for (int i = 248; i < 256; ++i)
    for (int c = 0; c < 3; ++c) dac[3 * i + c] = 0;
}

// Maps a text colour to its DAC entry. Colour 6 goes to 14h, the brown of FillEgaColours, and the
// bright colours 8-15 go to 38h-3Fh.
constexpr std::array<uint8_t, 16> kTextAttributePalette = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

}  // namespace

Vga::Vga() {
  SetMode(0x03);
  // SetMode has just set this flag; unless it is cleared, ScreenTaken would be true before the
  // program has done anything.
  modeSetSeen_ = false;
  // The shell's screen as the program finds it: blanks, light grey on black.
  for (size_t i = 0; i < text_.size(); i += 2) {
    text_[i] = ' ';
    text_[i + 1] = 0x07;
  }
}

void Vga::SetMode(uint8_t mode) {
  // Any mode but 13h is treated as text mode 03h.
  mode_ = (mode == 0x13) ? 0x13 : 0x03;
  modeSetSeen_ = true;
  for (size_t i = 0; i < text_.size(); i += 2) {
    text_[i] = ' ';
    text_[i + 1] = 0x07;
  }
  pixels_.fill(0);
  dac_.fill(0);
  if (mode_ == 0x13)
    FillMode13Colours(dac_);
  else
    FillEgaColours(dac_);
  attributePalette_ = kTextAttributePalette;
  font_ = kBuiltinFont;
  cursorColumn_ = 0;
  cursorRow_ = 0;
  cursorStart_ = 0x06;
  cursorEnd_ = 0x07;
  // Only the phases restart; the DAC read and write indexes stay where they were.
  dacReadPhase_ = dacWritePhase_ = 0;
}

void Vga::LoadFont(const uint8_t* table, uint16_t first, uint16_t count, uint8_t bytesPerGlyph) {
  // Glyphs past 255 are dropped. Each glyph has 16 rows in font_, so an 8-byte glyph fills rows
  // 0-7 and clears 8-15; of a taller one only the first 16 rows are taken.
  for (uint32_t g = 0; g < count && first + g < 256u; ++g) {
    for (uint32_t r = 0; r < 16; ++r)
      font_[16 * (first + g) + r] = r < bytesPerGlyph ? table[g * bytesPerGlyph + r] : 0;
  }
}

void Vga::SetCursorShape(uint8_t start, uint8_t end) {
  cursorStart_ = start;
  cursorEnd_ = end;
}

void Vga::SetCursorPosition(uint8_t column, uint8_t row) {
  cursorColumn_ = column;
  cursorRow_ = row;
}

void Vga::Attach(PortBus& bus) {
  // The bus keeps this raw pointer, so the Vga must stay at the same address for as long as the
  // bus is used.
  bus.AttachDevice(0x3C7, 0x3C9,
             PortDevice{this, [](void* vga, uint16_t port, uint64_t) { return static_cast<Vga*>(vga)->ReadPort(port); },
                        [](void* vga, uint16_t port, uint8_t value, uint64_t) {
                          static_cast<Vga*>(vga)->WritePort(port, value);
                        }});
}

uint8_t Vga::ReadPort(uint16_t port) {
  if (port == 0x3C8) return dacWriteIndex_;
  if (port != 0x3C9) return 0xFF;
  uint8_t value = dac_[3 * dacReadIndex_ + dacReadPhase_];
  // After blue the next entry follows by itself; the 8-bit index wraps from 255 to 0, which keeps
  // the access within dac_.
  if (++dacReadPhase_ == 3) {
    dacReadPhase_ = 0;
    ++dacReadIndex_;
  }
  return value;
}

void Vga::WritePort(uint16_t port, uint8_t value) {
  switch (port) {
    case 0x3C7:
      dacReadIndex_ = value;
      dacReadPhase_ = 0;
      break;
    case 0x3C8:
      dacWriteIndex_ = value;
      dacWritePhase_ = 0;
      break;
    case 0x3C9: {
      const uint32_t component = value & 0x3Fu;
      // Red and green wait in the latch, and the entry changes only when blue arrives. Writing
      // 3Fh, 10h, 05h makes the latch 3Fh, then 103Fh, and the third write stores 3Fh, 10h, 05h. A
      // write to 3C8h in between drops the unfinished entry.
      if (dacWritePhase_ < 2) {
        dacLatch_ = dacWritePhase_ == 0 ? component : dacLatch_ | component << 8;
        ++dacWritePhase_;
        break;
      }
      // The latch is one word, read back whole as it was stored: bytes
      // stored apart and read as one stall the load (a fade writes every
      // entry 64 times).
      uint8_t* entry = &dac_[3 * size_t{dacWriteIndex_}];
      entry[0] = static_cast<uint8_t>(dacLatch_);
      entry[1] = static_cast<uint8_t>(dacLatch_ >> 8);
      entry[2] = static_cast<uint8_t>(component);
      dacWritten_ = true;
      dacWritePhase_ = 0;
      ++dacWriteIndex_;
      break;
    }
    default:
      break;
  }
}

bool Vga::RetraceAt(uint64_t t) { return t % kFrameNs < kRetraceNs; }

// The result is always later than t, even when t is itself an edge: 0 gives 64,000, and 64,000
// gives 14,285,714, the start of the next frame.
uint64_t Vga::NextRetraceEdge(uint64_t t) {
  uint64_t frameStart = t - t % kFrameNs;
  if (t % kFrameNs < kRetraceNs) return frameStart + kRetraceNs;
  return frameStart + kFrameNs;
}

void Vga::CopyTo(Frame& frame) const {
  frame.modeSet = ScreenTaken();
  frame.mode = mode_;
  frame.text = text_;
  frame.pixels = pixels_;
  frame.dac = dac_;
  frame.attributePalette = attributePalette_;
  frame.blinkEnabled = true;
  frame.font = font_;
  frame.cursorColumn = cursorColumn_;
  frame.cursorRow = cursorRow_;
  frame.cursorStart = cursorStart_;
  frame.cursorEnd = cursorEnd_;
}

}  // namespace machine
