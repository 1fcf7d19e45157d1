/*
 * Moves colours between PaletteTable and the VGA DAC, one port byte at a time. ApplyPalette and
 * BlackPalette overwrite the DAC outright, while the fades read back what it holds and step from
 * there, so they start from the colours on show. The functions here only read the table.
 */
#include "toolkit/palette.h"

#include "platform/ports.h"
#include "toolkit/screen.h"

std::array<uint8_t, 768> PaletteTable{};

namespace {

constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;
// Six-bit components run from 0 to 63, so 63 steps close the widest gap and 64 are enough for
// every fade.
constexpr int kFadeSteps = 64;

// One fade step: every entry read, each component moved by `step`, written back.
template <typename Step>
void FadeStep(Step step) {
  // Holds the fade to at most one step per frame and starts the DAC writes while no picture is
  // being drawn.
  WaitRetrace();
  for (int i = 0; i < 256; ++i) {
    const uint8_t index = static_cast<uint8_t>(i);
    uint8_t rgb[3];
    GetDacColour(index, rgb[0], rgb[1], rgb[2]);
    // Component c of entry i is at 3i + c: green of entry 10 is byte 31.
    for (int c = 0; c < 3; ++c) rgb[c] = step(rgb[c], PaletteTable[static_cast<size_t>(3 * i + c)]);
    SetDacColour(index, rgb[0], rgb[1], rgb[2]);
  }
}

}  // namespace

void SetDacColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  // The index must go first; the DAC then takes the three data bytes in red, green, blue order.
  platform::PortOut(kDacWriteIndex, index);
  platform::PortOut(kDacData, red);
  platform::PortOut(kDacData, green);
  platform::PortOut(kDacData, blue);
}

void GetDacColour(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
  platform::PortOut(kDacReadIndex, index);
  red = platform::PortIn(kDacData);
  green = platform::PortIn(kDacData);
  blue = platform::PortIn(kDacData);
}

void ApplyPalette() {
  for (int i = 0; i < 256; ++i)
    SetDacColour(static_cast<uint8_t>(i), PaletteTable[static_cast<size_t>(3 * i)],
                 PaletteTable[static_cast<size_t>(3 * i + 1)], PaletteTable[static_cast<size_t>(3 * i + 2)]);
}

void BlackPalette() {
  for (int i = 0; i < 256; ++i) SetDacColour(static_cast<uint8_t>(i), 0, 0, 0);
}

void FadeIn() {
  for (int s = 0; s < kFadeSteps; ++s)
    FadeStep([](uint8_t value, uint8_t target) { return value < target ? static_cast<uint8_t>(value + 1) : value; });
}

void FadeOut() {
  for (int s = 0; s < kFadeSteps; ++s)
    FadeStep([](uint8_t value, uint8_t) { return value > 0 ? static_cast<uint8_t>(value - 1) : value; });
}
