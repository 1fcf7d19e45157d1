// One frame of the title's ripple: picture rows 55-131, columns 78-220 of
// the GraphicsBuffer drawn one screen row lower, each row shifted by
// Round(sine x Round(B)) with its sine looked up at Round(10 (j 0.04908739 + A)).
#pragma once
#include <cstdint>

struct Ripple {
  double a = 0;  // phase, 0 to 10000 in steps of 0.25
  bool aRising = true;
  double b = 2;  // strength, 2 to 12 in steps of 0.25
  bool bRising = true;
};

inline constexpr uint16_t kBandTop = 55;
inline constexpr uint16_t kBandBottom = 131;

// The shift of picture row j (55-131) in this frame.
int RowShift(const Ripple& ripple, uint16_t j);
// Draws the band from the GraphicsBuffer onto the screen.
void DrawRippleFrame(const Ripple& ripple);
// A and B one step on, turning at their ends.
void AdvanceRipple(Ripple& ripple);
