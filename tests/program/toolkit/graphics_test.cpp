/*
 * Checks the off-screen buffer, pixel writes, whole-screen fills and copies, the palette and the
 * fades, reading results from memory, the machine's DAC or recorded frames. PaletteTable is shared
 * state that ApplyPalette and FadeIn take their colours from, so tests fill it before calling
 * them. The fade tests wait until they are clear of a retrace before they attach the recorder,
 * because their frame counts depend on it.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "frame_recorder.h"
#include "platform/ports.h"
#include "platform/runtime.h"
#include "program_fixture.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/palette.h"
#include "toolkit/screen.h"

using GraphicsTest = ProgramTest;

namespace {

// The DAC holds three bytes per entry, red, green and blue, so entry 5 starts at byte 15.
std::array<uint8_t, 3> Dac(const machine::Frame& frame, int index) {
  return {frame.dac[3 * index], frame.dac[3 * index + 1], frame.dac[3 * index + 2]};
}

}  // namespace

TEST_F(GraphicsTest, BufferComesFromTheHeapAndGoesBack) {
  const uint32_t before = platform::HeapFree();
  AllocBuffer();
  ASSERT_NE(GraphicsBuffer, nullptr);
  EXPECT_EQ(platform::HeapFree(), before - 64000);
  FreeBuffer();
  EXPECT_EQ(GraphicsBuffer, nullptr);
  EXPECT_EQ(platform::HeapFree(), before);
}

TEST_F(GraphicsTest, BufferFailsWithHeapOverflow) {
  // The last argument is the heap size, here one byte short. Exactly 64000 is enough below, and
  // exit code -1 means that the call returned normally.
  Boot({}, "", 63999);
  const Ended end = Run(AllocBuffer);
  EXPECT_EQ(end.exitCode, 203);
  EXPECT_EQ(end.report.rfind("Runtime error 203 at ", 0), 0u) << end.report;
  Boot({}, "", 64000);
  EXPECT_EQ(Run(AllocBuffer).exitCode, -1);
  FreeBuffer();
}

TEST_F(GraphicsTest, PutPixelRunsOnIntoTheNextRow) {
  std::vector<uint8_t> surface(64000, 0);
  // The offset is 320 * y + x with no check of x, so (320, 0) and (0, 1) are the same byte.
  PutPixel(320, 0, 9, surface.data());
  EXPECT_EQ(surface[320], 9);
  PutPixel(0, 1, 4, surface.data());
  EXPECT_EQ(surface[320], 4);
  PutPixel(319, 199, 7, surface.data());
  EXPECT_EQ(surface[63999], 7);
  PokeByte(63998, 5, surface.data());
  EXPECT_EQ(surface[63998], 5);
}

TEST_F(GraphicsTest, FillAndCopyTouchExactly64000Bytes) {
  // One guard byte at each end catches writes outside the 64000 in between.
  std::vector<uint8_t> a(64002, 0x11), b(64002, 0x22);
  FillBuffer(a.data() + 1, 0xAB);
  EXPECT_EQ(a.front(), 0x11);
  EXPECT_EQ(a.back(), 0x11);
  for (size_t i = 1; i <= 64000; ++i) ASSERT_EQ(a[i], 0xAB) << i;
  // Different values at both ends show that the copy is neither shifted nor cut short.
  a[1] = 1;
  a[64000] = 2;
  CopyScreen(a.data() + 1, b.data() + 1);
  EXPECT_EQ(b.front(), 0x22);
  EXPECT_EQ(b.back(), 0x22);
  EXPECT_TRUE(std::equal(a.begin() + 1, a.end() - 1, b.begin() + 1));
}

TEST_F(GraphicsTest, DacGoesThroughThePorts) {
  SetDacColour(5, 0x41, 63, 0xFF);  // the DAC keeps six bits
  EXPECT_EQ(M().Video().Dac()[15], 1);
  EXPECT_EQ(M().Video().Dac()[16], 63);
  EXPECT_EQ(M().Video().Dac()[17], 63);
  uint8_t r = 0, g = 0, b = 0;
  GetDacColour(5, r, g, b);
  EXPECT_EQ((std::array<uint8_t, 3>{r, g, b}), (std::array<uint8_t, 3>{1, 63, 63}));
  // The read index is its own: a write in between does not move it.
  platform::PortOut(0x3C7, 5);
  SetDacColour(6, 1, 2, 3);
  EXPECT_EQ(platform::PortIn(0x3C9), 1);
}

TEST_F(GraphicsTest, ApplyAndBlackPalette) {
  // The cast wraps at 256, which leaves the low six bits alone: 100 * 7 = 700 becomes 188, and
  // both give 60.
  for (int i = 0; i < 768; ++i) PaletteTable[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
  ApplyPalette();
  for (int i = 0; i < 768; ++i) ASSERT_EQ(M().Video().Dac()[static_cast<size_t>(i)], (i * 7) & 63) << i;
  BlackPalette();
  for (uint8_t v : M().Video().Dac()) ASSERT_EQ(v, 0);
}

TEST_F(GraphicsTest, FadeInRisesOneStepPerRetraceToTheTable) {
  SetGraphicsMode();
  BlackPalette();
  PaletteTable.fill(0);
  PaletteTable[3] = 63, PaletteTable[4] = 0, PaletteTable[5] = 32;  // entry 1
  PaletteTable[6] = 10;                                              // entry 2 starts above it
  // Fading in only raises values, so an entry that starts above its target of 10 has to stay at 40
  // throughout.
  SetDacColour(2, 40, 0, 0);
  platform::WaitMicroseconds(1000);  // out of the retrace the mode set fell in
  FrameRecorder recorder(M());
  const uint64_t start = M().Now();
  FadeIn();
  // Each step begins with a retrace, and the frame of that retrace shows the
  // DAC before the step.
  ASSERT_EQ(recorder.frames.size(), 64u);
  // The fade starts partway through a frame, so its first wait is shorter than a full one.
  EXPECT_LE(M().Now() - start, 64 * machine::Vga::kFrameNs);
  EXPECT_GT(M().Now() - start, 63 * machine::Vga::kFrameNs);
  auto after = [&](int steps) { return Dac(recorder.frames[static_cast<size_t>(steps)], 1); };
  EXPECT_EQ(after(1), (std::array<uint8_t, 3>{1, 0, 1}));
  EXPECT_EQ(after(31), (std::array<uint8_t, 3>{31, 0, 31}));
  EXPECT_EQ(after(32), (std::array<uint8_t, 3>{32, 0, 32}));
  EXPECT_EQ(after(33), (std::array<uint8_t, 3>{33, 0, 32}));
  EXPECT_EQ(after(62), (std::array<uint8_t, 3>{62, 0, 32}));
  EXPECT_EQ(after(63), (std::array<uint8_t, 3>{63, 0, 32}));
  // No recorded frame shows the DAC after the last step, so it is read from the machine directly.
  EXPECT_EQ(Dac(M().Snapshot(), 1), (std::array<uint8_t, 3>{63, 0, 32}));
  for (const machine::Frame& f : recorder.frames) ASSERT_EQ(Dac(f, 2), (std::array<uint8_t, 3>{40, 0, 0}));
  EXPECT_EQ(Dac(M().Snapshot(), 2), (std::array<uint8_t, 3>{40, 0, 0}));
}

TEST_F(GraphicsTest, FadeOutFallsOneStepPerRetraceToBlack) {
  SetGraphicsMode();
  // The 1 reaches 0 after one step and has to stay there without wrapping, while the 63 needs 63
  // steps.
  SetDacColour(3, 1, 63, 0);
  platform::WaitMicroseconds(1000);
  FrameRecorder recorder(M());
  FadeOut();
  ASSERT_EQ(recorder.frames.size(), 64u);
  EXPECT_EQ(Dac(recorder.frames[1], 3), (std::array<uint8_t, 3>{0, 62, 0}));
  EXPECT_EQ(Dac(recorder.frames[62], 3), (std::array<uint8_t, 3>{0, 1, 0}));
  EXPECT_EQ(Dac(recorder.frames[63], 3), (std::array<uint8_t, 3>{0, 0, 0}));
  for (uint8_t v : M().Video().Dac()) ASSERT_EQ(v, 0);
}
