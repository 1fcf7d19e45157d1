// The VGA DAC through ports 3C7h-3C9h, the program-wide PaletteTable and
// the retrace-timed fades. The DAC keeps the low six bits of each byte.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// 256 x (red, green, blue) as sent to the DAC. The PCX loader and the
// picture viewer fill it; nothing clears it between uses.
extern std::array<uint8_t, 768> PaletteTable;

// Index to 3C8h, then red, green, blue to 3C9h.
void SetDacColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
// Index to 3C7h, then red, green, blue from 3C9h.
void GetDacColour(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
// Every entry of the table to the DAC, index 0 to 255.
void ApplyPalette();
// Every DAC entry to black.
void BlackPalette();
// 64 steps, one per retrace: each step raises every DAC component below its
// table value by one. Never lowers anything.
void FadeIn();
// 64 steps, one per retrace: each step lowers every DAC component above 0 by one.
void FadeOut();
