// VGA adapter as the program sees it.
//
// Memory:  B800:0000  4000 bytes text (char, attribute) x 80 x 25
//          A000:0000  64000 bytes mode 13h pixels, offset x + 320 y
// Ports:   3C7h  DAC read index (write)        3C8h  DAC write index (read, write)
//          3C9h  DAC data: r, g, b in turn; only the low six bits are kept
//          3DAh  input status 1: bit 3 vertical retrace active (70 Hz)
// Text attributes map through the attribute controller's palette
// registers to DAC entries, as after a BIOS mode 03h set.
#pragma once
#include <array>
#include <cstdint>

#include "machine/frame.h"
#include "machine/port_bus.h"

namespace machine {

// The font the adapter brings back on every mode set (built at build time).
extern const std::array<uint8_t, 4096> kBuiltinFont;

class Vga {
 public:
  static constexpr uint64_t kFrameNs = 14'285'714;   // 70 Hz
  static constexpr uint64_t kRetraceNs = 64'000;     // two scan lines of 31.8 us

  Vga();

  // BIOS mode set: clears the frame buffer, brings back the built-in font,
  // the mode's default DAC, the cursor shape 06h,07h and position 0,0.
  void SetMode(uint8_t mode);
  uint8_t Mode() const { return mode_; }
  // The program drives the screen itself: it has set a video mode or
  // written a DAC entry. Hosts then go full screen.
  bool ScreenTaken() const { return modeSetSeen_ || dacWritten_; }

  uint8_t* Text() { return text_.data(); }
  uint8_t* Pixels() { return pixels_.data(); }
  const std::array<uint8_t, 768>& Dac() const { return dac_; }
  const std::array<uint8_t, 4096>& Font() const { return font_; }

  // BIOS 11h/00h: count glyphs of bytesPerGlyph rows from glyph first on.
  void LoadFont(const uint8_t* table, uint16_t first, uint16_t count, uint8_t bytesPerGlyph);

  void SetCursorShape(uint8_t start, uint8_t end);
  void SetCursorPosition(uint8_t column, uint8_t row);
  uint8_t CursorColumn() const { return cursorColumn_; }
  uint8_t CursorRow() const { return cursorRow_; }
  uint8_t CursorStart() const { return cursorStart_; }
  uint8_t CursorEnd() const { return cursorEnd_; }

  // DAC ports 3C7h-3C9h (3DAh is the machine's: polling it idles).
  void Attach(PortBus& bus);
  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value);

  // Retrace timing: frame k starts at k * kFrameNs with kRetraceNs of retrace.
  static bool RetraceAt(uint64_t t);
  // The first instant after t at which bit 3 changes.
  static uint64_t NextRetraceEdge(uint64_t t);

  void CopyTo(Frame& frame) const;

 private:
  uint8_t mode_ = 0x03;
  bool modeSetSeen_ = false;
  bool dacWritten_ = false;
  std::array<uint8_t, 4000> text_{};
  std::array<uint8_t, 64000> pixels_{};
  std::array<uint8_t, 768> dac_{};
  std::array<uint8_t, 16> attributePalette_{};
  std::array<uint8_t, 4096> font_{};
  uint8_t cursorColumn_ = 0, cursorRow_ = 0, cursorStart_ = 0x06, cursorEnd_ = 0x07;
  uint8_t dacReadIndex_ = 0, dacWriteIndex_ = 0, dacReadPhase_ = 0, dacWritePhase_ = 0;
  // The red and green of the entry being written (bits 0-7, 8-15).
  uint32_t dacLatch_ = 0;
};

}  // namespace machine
