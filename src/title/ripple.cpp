/*
 * Draws a band of the picture with each row moved sideways by its own sine value. Pixels come from
 * the GraphicsBuffer, which is not written here, so shifts do not add up from frame to frame.
 */
#include "title/ripple.h"

#include <cmath>

#include "title/sine_table.h"
#include "toolkit/graphics_buffer.h"

namespace {

constexpr uint16_t kBandLeft = 78;
constexpr uint16_t kBandRight = 220;
constexpr double kRowPhase = 0.04908739;
constexpr double kStep = 0.25;

// Halves away from zero.
int32_t Round(double x) { return static_cast<int32_t>(std::round(x)); }

void Swing(double& value, bool& rising, double low, double high) {
  value += rising ? kStep : -kStep;
  // Exact comparison works because multiples of 0.25 in these ranges have no rounding error; a
  // step of 0.1 could miss the end and run on.
  if (value == low) rising = true;
  if (value == high) rising = false;
}

}  // namespace

int RowShift(const Ripple& ripple, uint16_t j) {
  // Row 55 at phase 0: 10 x 2.6998 rounds to index 27, whose sine 0.516 times strength 2 gives a
  // shift of 1.
  const int32_t idx = Round(10 * (j * kRowPhase + ripple.a));
  return Round(SineEntry(idx) * Round(ripple.b));
}

void DrawRippleFrame(const Ripple& ripple) {
  Surface screen = Screen();
  for (uint16_t j = kBandTop; j <= kBandBottom; ++j) {
    const int shift = RowShift(ripple, j);
    // The added 320 puts picture row j on screen row j + 1.
    for (uint16_t i = kBandLeft; i <= kBandRight; ++i)
      PutPixel(static_cast<uint16_t>(i + shift + kSurfaceWidth), j, GraphicsBuffer[i + kSurfaceWidth * j], screen);
  }
}

void AdvanceRipple(Ripple& ripple) {
  Swing(ripple.a, ripple.aRising, 0, 10000);
  Swing(ripple.b, ripple.bRising, 2, 12);
}
