// What a VGA monitor shows of a published frame, as a 640x400 picture:
// text mode as 80x25 cells of 8x16 pixels drawn from the frame's font, mode
// 13h as 320x200 pixels doubled both ways, every colour through the DAC.
// Pure functions of the frame, so tests render headless frames the same way
// the window does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine/frame.h"

namespace hosts {

inline constexpr int kMonitorWidth = 640;
inline constexpr int kMonitorHeight = 400;

// One picture of the monitor: 0x00RRGGBB per pixel, row by row.
struct MonitorImage {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(static_cast<size_t>(kMonitorWidth) * kMonitorHeight);
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * kMonitorWidth + x]; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kMonitorWidth + x]; }
};

// Where the blinking cursor and blinking characters stand: the VGA turns the
// cursor on and off every 8 frames and blinking characters every 16 (70 Hz).
struct BlinkPhase {
  bool cursorOn = true;
  bool charactersOn = true;
};
BlinkPhase BlinkPhaseAt(uint64_t ns);
// The first instant after `ns` at which the cursor's phase (and so perhaps
// the characters') changes.
uint64_t NextBlinkChange(uint64_t ns);

// The scan lines (0-15) the cursor covers in a 16-line cell for the shape
// bytes given to the BIOS, which scales shapes meant for 8-line cells as
// the VGA BIOS does. Returns false when the cursor is off.
bool CursorLines(uint8_t start, uint8_t end, int& first, int& last);

// Whether anything on the frame's screen blinks (so it must be drawn again
// when the phase changes).
bool FrameBlinks(const machine::Frame& frame);

// The monitor's picture of `frame` at the given blink phase.
MonitorImage RenderMonitor(const machine::Frame& frame, BlinkPhase phase);

// Where the 640x400 picture goes in a drawing area of width x height pixels:
// the largest whole multiple that fits, centred; in an area smaller than
// 640x400 the largest size of the same shape that fits.
struct MonitorPlace {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const MonitorPlace&) const = default;
};
MonitorPlace FitMonitor(int width, int height);

}  // namespace hosts
