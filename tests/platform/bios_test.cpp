/*
 * Disturbs a machine's video state or loads it with known values through the platform's BIOS calls
 * and ports, then reads the outcome back by another route. The BIOS calls act on whichever machine
 * is attached, so a test builds an AttachedMachine before its first call. Results are read from
 * the platform's frame buffers, from the DAC ports, from the machine's own video object, and from
 * snapshots or frames handed to a test frontend. Comparing two routes shows that a BIOS call
 * changed the emulated hardware and not just its own record.
 */
#include "platform/bios.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "machine/test_frontend.h"
#include "machine/vga.h"
#include "platform/attached_machine.h"
#include "platform/ports.h"

namespace {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// One index write to 0x3C7 is followed by three reads of 0x3C9, because the DAC steps through red,
// green and blue by itself. The reads must stay separate statements in this order, or the
// components would be swapped.
Rgb ReadDac(uint8_t index) {
  platform::PortOut(0x3C7, index);
  Rgb c{};
  c.r = platform::PortIn(0x3C9);
  c.g = platform::PortIn(0x3C9);
  c.b = platform::PortIn(0x3C9);
  return c;
}

// Writing uses index port 0x3C8 where reading uses 0x3C7; the data port is shared. Components are
// six bits wide, 0 to 63.
void WriteDac(uint8_t index, Rgb c) {
  platform::PortOut(0x3C8, index);
  platform::PortOut(0x3C9, c.r);
  platform::PortOut(0x3C9, c.g);
  platform::PortOut(0x3C9, c.b);
}

// Leaves every piece of state that a mode set restores changed.
void Disturb() {
  // The same byte lands in character and attribute positions, and it differs from both the blank
  // and the attribute 0x07 that the mode set must leave.
  std::memset(platform::TextFrameBuffer(), 0x4E, platform::kTextFrameBytes);
  std::memset(platform::GraphicsFrameBuffer(), 0x99, platform::kGraphicsFrameBytes);
  std::array<uint8_t, 4096> font;
  font.fill(0x5A);
  // 256 glyphs of 16 rows use the 4096 bytes of the table exactly, so no built-in glyph survives.
  platform::BiosLoadFont(font.data(), 0, 256, 16);
  platform::BiosSetCursorShape(0x26, 0x07);
  platform::BiosSetCursorPosition(40, 12);
  for (int i = 0; i < 256; ++i) WriteDac(static_cast<uint8_t>(i), {1, 2, 3});
}

struct ModeDefaults {
  uint8_t mode;
  uint8_t index;
  Rgb colour;
};

TEST(BiosSetVideoMode, BringsBackTheModesDefaults) {
  // The same colour can sit at different entries in the two modes: {42, 21, 0} is entry 0x14 in
  // mode 0x03 but entry 6 in mode 0x13. A mode set that loaded the other mode's palette would
  // therefore fail.
  const ModeDefaults cases[] = {
      {0x03, 0, {0, 0, 0}},       {0x03, 7, {42, 42, 42}},   {0x03, 0x14, {42, 21, 0}},
      {0x03, 0x38, {21, 21, 21}}, {0x03, 0x3F, {63, 63, 63}}, {0x13, 6, {42, 21, 0}},
      {0x13, 15, {63, 63, 63}},   {0x13, 16, {0, 0, 0}},      {0x13, 31, {63, 63, 63}},
      {0x13, 32, {0, 0, 63}},     {0x13, 40, {63, 0, 0}},     {0x13, 56, {31, 31, 63}},
      {0x13, 104, {0, 0, 28}},    {0x13, 176, {0, 0, 16}},    {0x13, 247, {11, 12, 16}},
      {0x13, 248, {0, 0, 0}},
  };
  for (const ModeDefaults& c : cases) {
    AttachedMachine pc;
    Disturb();
    platform::BiosSetVideoMode(c.mode);
    EXPECT_EQ(platform::BiosVideoMode(), c.mode);
    EXPECT_EQ(ReadDac(c.index), c.colour) << "mode " << int{c.mode} << " entry " << int{c.index};
    const uint8_t* text = platform::TextFrameBuffer();
    // A text cell is two bytes, character first and attribute second, hence the step of 2. The
    // assertion stops at the first wrong cell instead of reporting thousands.
    for (uint32_t i = 0; i < platform::kTextFrameBytes; i += 2) {
      ASSERT_EQ(text[i], ' ') << i;
      ASSERT_EQ(text[i + 1], 0x07) << i;
    }
    const uint8_t* pixels = platform::GraphicsFrameBuffer();
    for (uint32_t i = 0; i < platform::kGraphicsFrameBytes; ++i) ASSERT_EQ(pixels[i], 0) << i;
    EXPECT_EQ(pc.m.Video().Font(), machine::kBuiltinFont);
    EXPECT_EQ(pc.m.Video().CursorStart(), 0x06);
    EXPECT_EQ(pc.m.Video().CursorEnd(), 0x07);
    // 99 is neither expected value, so an output that the call failed to write would show.
    uint8_t column = 99, row = 99;
    platform::BiosGetCursorPosition(column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
  }
}

TEST(BiosSetVideoMode, PublishesTheClearedScreen) {
  AttachedMachine pc;
  TestFrontend front;
  pc.m.SetFrontend(&front);
  EXPECT_FALSE(pc.m.Snapshot().modeSet);
  // The mark makes the blank expected in the published frame prove that clearing came before
  // publishing.
  platform::TextFrameBuffer()[0] = 'X';
  platform::BiosSetVideoMode(0x13);
  ASSERT_EQ(front.presented, 1);
  EXPECT_TRUE(front.last->modeSet);
  EXPECT_EQ(front.last->mode, 0x13);
  EXPECT_EQ(front.last->text[0], ' ');
  EXPECT_EQ(front.last->serial, 1u);
  // The frontend is declared after the machine and so is destroyed first; the machine must drop
  // its pointer before that.
  pc.m.SetFrontend(nullptr);
}

TEST(BiosLoadFont, ReplacesOnlyTheGlyphsNamed) {
  AttachedMachine pc;
  std::array<uint8_t, 2 * 16> table;
  // The 32 rows get the distinct values 0x80 to 0x9F, so a shifted or swapped row can't go
  // unnoticed.
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<uint8_t>(0x80 + i);
  platform::BiosLoadFont(table.data(), 'A', 2, 16);
  const auto& font = pc.m.Video().Font();
  for (size_t g = 0; g < 256; ++g)
    for (size_t r = 0; r < 16; ++r) {
      // Row r of glyph g lies at 16 * g + r in the font. For 'B', row 3, the table index is 1 * 16
      // + 3 = 19, which holds 0x93.
      const uint8_t expected =
          (g == 'A' || g == 'B') ? table[(g - 'A') * 16 + r] : machine::kBuiltinFont[16 * g + r];
      ASSERT_EQ(font[16 * g + r], expected) << "glyph " << g << " row " << r;
    }
}

TEST(BiosLoadFont, ShortGlyphsLeaveTheirLowerRowsBlank) {
  AttachedMachine pc;
  const std::array<uint8_t, 8> glyph = {1, 2, 3, 4, 5, 6, 7, 8};
  platform::BiosLoadFont(glyph.data(), 0xDB, 1, 8);
  const auto& font = pc.m.Video().Font();
  for (size_t r = 0; r < 16; ++r) EXPECT_EQ(font[16 * 0xDB + r], r < 8 ? glyph[r] : 0) << r;
}

TEST(BiosLoadFont, GlyphsPastTheLastAreDropped) {
  AttachedMachine pc;
  std::array<uint8_t, 10 * 16> table;
  table.fill(0xFF);
  platform::BiosLoadFont(table.data(), 250, 10, 16);
  const auto& font = pc.m.Video().Font();
  // Loading ten glyphs from 250 has room for six, 250 to 255. The remaining four would start at
  // byte 4096, the end of the font.
  for (size_t i = 250 * 16; i < font.size(); ++i) ASSERT_EQ(font[i], 0xFF) << i;
  EXPECT_EQ(font[249 * 16], machine::kBuiltinFont[249 * 16]);
}

TEST(BiosSetCursor, ShapeAndPositionReachTheFrame) {
  AttachedMachine pc;
  platform::BiosSetCursorShape(0x05, 0x06);
  platform::BiosSetCursorPosition(1, 19);
  uint8_t column = 0, row = 0;
  platform::BiosGetCursorPosition(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 19);
  machine::Frame frame = pc.m.Snapshot();
  EXPECT_EQ(frame.cursorStart, 0x05);
  EXPECT_EQ(frame.cursorEnd, 0x06);
  EXPECT_TRUE(machine::CursorVisible(frame));
  platform::BiosSetCursorShape(0x26, 0x07);
  EXPECT_FALSE(machine::CursorVisible(pc.m.Snapshot()));
}

TEST(BiosEcho, ReachesTheFrontendOnlyBeforeTheFirstModeSet) {
  AttachedMachine pc;
  TestFrontend front;
  pc.m.SetFrontend(&front);
  for (char c : std::string("ok\r\n")) platform::BiosEcho(static_cast<uint8_t>(c));
  platform::BiosSetVideoMode(0x03);
  // This character comes after the mode set and must be missing from the echo compared below.
  platform::BiosEcho('x');
  EXPECT_EQ(front.echo, "ok\r\n");
  pc.m.SetFrontend(nullptr);
}

}  // namespace
