/*
 * Checks the VGA's palette ports, retrace timing, mode setting and the frame copy handed to a
 * frontend. Port 0x3C8 sets the entry to write and 0x3C7 the entry to read, and 0x3C9 carries
 * three six-bit components per entry. Retrace is worked out from the time alone. A frame also
 * tells whether the screen has been taken, which a mode set or a completed palette entry does.
 */
#include "machine/vga.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using machine::Vga;

TEST(VgaDac, KeepsTheLowSixBitsOfEachByte) {
  const uint8_t sent[] = {0, 1, 63, 64, 89, 128, 191, 255};
  // Each is the sent byte & 63, such as 89 - 64 = 25 and 191 - 128 = 63.
  const uint8_t kept[] = {0, 1, 63, 0, 25, 0, 63, 63};
  Vga vga;
  vga.WritePort(0x3C8, 10);
  for (uint8_t value : sent) vga.WritePort(0x3C9, value);
  vga.WritePort(0x3C9, 0);  // completes entry 12's third component
  vga.WritePort(0x3C7, 10);
  for (uint8_t value : kept) EXPECT_EQ(vga.ReadPort(0x3C9), value);
}

TEST(VgaDac, IndexesAdvanceAfterEachThirdByteAndWrap) {
  const uint8_t kSix[] = {1, 2, 3, 4, 5, 6};
  Vga vga;
  vga.WritePort(0x3C8, 255);
  for (uint8_t value : kSix) vga.WritePort(0x3C9, value);
  // Two entries were written, so the index went from 255 to 0 and then to 1.
  EXPECT_EQ(vga.ReadPort(0x3C8), 1);
  EXPECT_EQ(vga.Dac()[765], 1);
  EXPECT_EQ(vga.Dac()[767], 3);
  EXPECT_EQ(vga.Dac()[0], 4);
  EXPECT_EQ(vga.Dac()[2], 6);
  vga.WritePort(0x3C7, 255);
  for (uint8_t value : kSix) EXPECT_EQ(vga.ReadPort(0x3C9), value);
}

TEST(VgaDac, AnEntryChangesOnlyWithItsThirdByte) {
  Vga vga;
  const uint8_t before = vga.Dac()[3 * 7];
  vga.WritePort(0x3C8, 7);
  vga.WritePort(0x3C9, 1);
  vga.WritePort(0x3C9, 2);
  // The first two bytes are held back, so no half-changed colour shows.
  EXPECT_EQ(vga.Dac()[3 * 7], before);
  vga.WritePort(0x3C9, 3);
  EXPECT_EQ(vga.Dac()[3 * 7], 1);
  EXPECT_EQ(vga.Dac()[3 * 7 + 2], 3);
}

struct EdgeCase {
  uint64_t t;
  bool retrace;
  // The first change strictly after t: at t = r the answer is f, not r.
  uint64_t nextEdge;
};

TEST(VgaRetrace, SeventyFramesASecondWithShortRetraces) {
  constexpr uint64_t f = Vga::kFrameNs, r = Vga::kRetraceNs;
  // Each frame opens with its retrace, so the signal is on from 0 up to but not including r, then
  // off until f.
  const EdgeCase cases[] = {
      {0, true, r},           {r - 1, true, r},           {r, false, f},          {f - 1, false, f},
      {f, true, f + r},       {5 * f + 100, true, 5 * f + r}, {70 * f - 1, false, 70 * f},
  };
  for (const EdgeCase& c : cases) {
    EXPECT_EQ(Vga::RetraceAt(c.t), c.retrace) << c.t;
    EXPECT_EQ(Vga::NextRetraceEdge(c.t), c.nextEdge) << c.t;
  }
  // 70 frames take a second, to within a microsecond.
  EXPECT_NEAR(static_cast<double>(70 * f), 1e9, 1e3);
}

TEST(VgaMode, UnknownModesFallBackToText) {
  Vga vga;
  vga.SetMode(0x13);
  vga.SetMode(0x07);
  EXPECT_EQ(vga.Mode(), 0x03);
}

TEST(VgaMode, DefaultDacWheelsAreFull) {
  Vga vga;
  vga.SetMode(0x13);
  const auto& dac = vga.Dac();
  // The first wheel runs blue, magenta, red, yellow, green, cyan.
  const uint8_t corners[6][3] = {{0, 0, 63}, {63, 0, 63}, {63, 0, 0}, {63, 63, 0}, {0, 63, 0}, {0, 63, 63}};
  // Corners lie four entries apart from 32 on: magenta is entry 36 and cyan entry 52.
  for (int k = 0; k < 6; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dac[3 * (32 + 4 * k) + c], corners[k][c]) << k << "," << c;
  for (int i = 248; i < 256; ++i)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dac[3 * i + c], 0);
}

TEST(VgaFrame, CopyCarriesTheVideoState) {
  Vga vga;
  vga.SetMode(0x13);
  vga.Pixels()[63'999] = 0x7F;
  // The character of the bottom right cell: 2 * (24 * 80 + 79) = 3998; its attribute byte follows
  // it.
  vga.Text()[3998] = 'Z';
  vga.SetCursorPosition(79, 24);
  machine::Frame frame;
  vga.CopyTo(frame);
  EXPECT_TRUE(frame.modeSet);
  EXPECT_EQ(frame.mode, 0x13);
  EXPECT_EQ(frame.pixels[63'999], 0x7F);
  EXPECT_EQ(frame.text[3998], 'Z');
  EXPECT_EQ(frame.dac, vga.Dac());
  EXPECT_EQ(frame.font, vga.Font());
  EXPECT_EQ(frame.cursorColumn, 79);
  EXPECT_EQ(frame.cursorRow, 24);
}

TEST(VgaFrame, PowerOnScreenIsBlankAndNotYetTaken) {
  Vga vga;
  machine::Frame frame;
  vga.CopyTo(frame);
  EXPECT_FALSE(frame.modeSet);
  EXPECT_EQ(frame.text[0], ' ');
  EXPECT_EQ(frame.text[1], 0x07);
  EXPECT_EQ(frame.attributePalette[6], 0x14);
  EXPECT_EQ(frame.attributePalette[8], 0x38);
}

}  // namespace

TEST(VgaFrame, ADacWriteTakesTheScreen) {
  Vga vga;
  vga.WritePort(0x3C7, 3);
  EXPECT_FALSE(vga.ScreenTaken());  // reading the DAC does not
  vga.WritePort(0x3C8, 7);
  vga.WritePort(0x3C9, 1);
  vga.WritePort(0x3C9, 2);
  EXPECT_FALSE(vga.ScreenTaken());
  vga.WritePort(0x3C9, 3);
  machine::Frame frame;
  vga.CopyTo(frame);
  // No mode was set here; the completed entry took the screen and the mode stayed 0x03.
  EXPECT_TRUE(frame.modeSet);
  EXPECT_EQ(frame.mode, 0x03);
}
