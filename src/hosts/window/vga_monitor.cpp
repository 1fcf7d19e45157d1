/*
 * Renders a machine frame as a 640x400 image and works out blink timing and window placement.
 * RenderMonitor takes the graphics path for mode 0x13 and the text path otherwise; both resolve
 * the DAC into 256 packed colours first. FrameBlinks applies the same cursor and attribute tests
 * as the text path, so a caller can tell whether a phase change alters the picture.
 */
#include "hosts/window/vga_monitor.h"

#include <algorithm>
#include <array>

#include "hosts/dac_colour.h"

namespace hosts {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
constexpr uint64_t kFrameNs = 14'285'714;  // 70 Hz
constexpr uint64_t kCursorHalfPeriodNs = 8 * kFrameNs;

uint32_t Pack(Rgb c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }

std::array<uint32_t, 256> DacColours(const machine::Frame& frame) {
  std::array<uint32_t, 256> colours{};
  for (int i = 0; i < 256; ++i) colours[static_cast<size_t>(i)] = Pack(DacColour(frame.dac, static_cast<uint8_t>(i)));
  return colours;
}

void RenderText(const machine::Frame& frame, BlinkPhase phase, MonitorImage& image) {
  const std::array<uint32_t, 256> dac = DacColours(frame);
  auto colour = [&](int index) { return dac[frame.attributePalette[static_cast<size_t>(index & 15)]]; };
  // An empty range, for when the tests below stop before CursorLines fills it.
  int cursorFirst = 0, cursorLast = -1;
  const bool cursorShown = phase.cursorOn && frame.cursorColumn < kColumns && frame.cursorRow < kRows &&
                           CursorLines(frame.cursorStart, frame.cursorEnd, cursorFirst, cursorLast);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const size_t cell = static_cast<size_t>(160 * row + 2 * column);
      const uint8_t code = frame.text[cell];
      const uint8_t attribute = frame.text[cell + 1];
      const bool blinks = frame.blinkEnabled && (attribute & 0x80) != 0;
      const uint32_t fg = colour(attribute);
      // With blinking enabled, bit 7 is the blink flag and only three bits pick the background:
      // 0x9F gives background 1 and blinks, but background 9 when blinking is disabled.
      const uint32_t bg = colour(frame.blinkEnabled ? (attribute >> 4) & 7 : attribute >> 4);
      const bool glyphShown = !blinks || phase.charactersOn;
      const bool cursorHere = cursorShown && column == frame.cursorColumn && row == frame.cursorRow;
      for (int line = 0; line < kCellHeight; ++line) {
        uint8_t bits = glyphShown ? frame.font[static_cast<size_t>(16 * code + line)] : 0;
        // Applied after the glyph is chosen, so the cursor shows even over a character that is
        // blinked off.
        if (cursorHere && line >= cursorFirst && line <= cursorLast) bits = 0xFF;
        uint32_t* out = &image.At(column * kCellWidth, row * kCellHeight + line);
        for (int x = 0; x < kCellWidth; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
      }
    }
  }
}

void RenderGraphics(const machine::Frame& frame, MonitorImage& image) {
  const std::array<uint32_t, 256> dac = DacColours(frame);
  for (int y = 0; y < kMonitorHeight; ++y) {
    // Each source row serves two lines: y 398 and 399 both read row 199.
    const uint8_t* source = &frame.pixels[static_cast<size_t>(y / 2) * 320];
    uint32_t* out = &image.At(0, y);
    for (int x = 0; x < kMonitorWidth; ++x) out[x] = dac[source[x / 2]];
  }
}

}  // namespace

// The cursor flips every half period and the characters every second one, so halves 0 to 3 give
// on/on, off/on, on/off and off/off (cursor/characters).
BlinkPhase BlinkPhaseAt(uint64_t ns) {
  const uint64_t halves = ns / kCursorHalfPeriodNs;
  return {halves % 2 == 0, (halves / 2) % 2 == 0};
}

// Strictly later than `ns`, even when `ns` falls exactly on a change.
uint64_t NextBlinkChange(uint64_t ns) { return (ns / kCursorHalfPeriodNs + 1) * kCursorHalfPeriodNs; }

bool CursorLines(uint8_t start, uint8_t end, int& first, int& last) {
  if (start & 0x20) return false;
  int s = start & 0x1F, e = end & 0x1F;
  // Shapes that end within an 8-line cell are stretched to the 16-line
  // cell; a two-line underline stays two lines at the bottom.
  if (e < 8) {
    s = (e == s + 1) ? 2 * (e + 1) - 2 : 2 * (s + 1) - 1;
    e = 2 * (e + 1) - 1;
  }
  if (s > e || s >= kCellHeight) return false;
  first = s;
  last = std::min(e, kCellHeight - 1);
  return true;
}

bool FrameBlinks(const machine::Frame& frame) {
  if (frame.mode == 0x13) return false;
  int first = 0, last = 0;
  if (frame.cursorColumn < kColumns && frame.cursorRow < kRows &&
      CursorLines(frame.cursorStart, frame.cursorEnd, first, last))
    return true;
  if (!frame.blinkEnabled) return false;
  // Attributes sit at the odd offsets, after their characters.
  for (size_t cell = 1; cell < frame.text.size(); cell += 2)
    if (frame.text[cell] & 0x80) return true;
  return false;
}

MonitorImage RenderMonitor(const machine::Frame& frame, BlinkPhase phase) {
  MonitorImage image;
  if (frame.mode == 0x13)
    RenderGraphics(frame, image);
  else
    RenderText(frame, phase, image);
  return image;
}

// An area of 1920x1080 gets scale 2, so 1280x800 at (320, 140). At 320x400 the scale is 0 and the
// width limits: 320x200 at (0, 100). The cross products compare the shapes without division, and
// max keeps a tiny area from giving a zero side. An empty area returns an all-zero place.
MonitorPlace FitMonitor(int width, int height) {
  MonitorPlace place;
  if (width <= 0 || height <= 0) return place;
  const int scale = std::min(width / kMonitorWidth, height / kMonitorHeight);
  if (scale >= 1) {
    place.width = kMonitorWidth * scale;
    place.height = kMonitorHeight * scale;
  } else if (width * kMonitorHeight <= height * kMonitorWidth) {
    place.width = width;
    place.height = std::max(1, width * kMonitorHeight / kMonitorWidth);
  } else {
    place.height = height;
    place.width = std::max(1, height * kMonitorWidth / kMonitorHeight);
  }
  place.x = (width - place.width) / 2;
  place.y = (height - place.height) / 2;
  return place;
}

}  // namespace hosts
