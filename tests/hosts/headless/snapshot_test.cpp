/*
 * Checks that screens written as snapshot text can be read back, and that damaged files are
 * refused. Two made-up frames, one of text and one of graphics, are formatted, joined into a file
 * and parsed again. The damaged files are made from the same frames with one thing wrong in each.
 */
#include "hosts/headless/snapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

machine::Frame TextFrame() {
  machine::Frame f;
  for (size_t i = 0; i < 2000; ++i) {
    // The cast wraps at 256, and as 7 is odd, 256 cells in a row go through all the codes. The
    // attributes do the same with 13.
    f.text[2 * i] = static_cast<uint8_t>(i * 7);  // every code, blank code 0 among them
    f.text[2 * i + 1] = static_cast<uint8_t>(i * 13);
  }
  f.cursorColumn = 79;
  f.cursorRow = 24;
  f.cursorStart = 0x26;
  f.cursorEnd = 0x0F;
  return f;
}

machine::Frame GraphicsFrame() {
  machine::Frame f;
  f.mode = 0x13;
  // Values stay below 64 because a DAC component has six bits.
  for (size_t i = 0; i < f.dac.size(); ++i) f.dac[i] = static_cast<uint8_t>(i % 64);
  for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = static_cast<uint8_t>(i * 31 >> 3);
  return f;
}

}  // namespace

TEST(SnapshotFile, ReadsBackTheScreensItWrote) {
  const machine::Frame text = TextFrame(), graphics = GraphicsFrame();
  // FormatSnapshot leaves off the final line end, so the caller adds one after each screen.
  const std::string file =
      hosts::FormatSnapshot(text, 1, "F1") + "\n" + hosts::FormatSnapshot(graphics, 2, "end") + "\n";
  const auto read = hosts::ReadSnapshots(file);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  const hosts::Snapshot& t = (*read)[0];
  EXPECT_EQ(t.header, "=== screen 1 mode 03 cursor 79,24 shape 26,0F key F1");
  EXPECT_EQ(t.key, "F1");
  EXPECT_EQ(t.frame.mode, 0x03);
  for (size_t i = 0; i < 2000; ++i) {
    // Code 0 is written as a blank and comes back as one.
    EXPECT_EQ(t.frame.text[2 * i], text.text[2 * i] == 0 ? ' ' : text.text[2 * i]) << i;
    EXPECT_EQ(t.frame.text[2 * i + 1], text.text[2 * i + 1]) << i;
  }
  EXPECT_EQ(t.frame.cursorColumn, 79);
  EXPECT_EQ(t.frame.cursorRow, 24);
  EXPECT_EQ(t.frame.cursorStart, 0x26);
  EXPECT_EQ(t.frame.cursorEnd, 0x0F);
  const hosts::Snapshot& g = (*read)[1];
  EXPECT_EQ(g.key, "end");
  EXPECT_EQ(g.frame.mode, 0x13);
  EXPECT_EQ(g.frame.dac, graphics.dac);
  EXPECT_EQ(g.frame.pixels, graphics.pixels);
}

TEST(SnapshotFile, RefusesWhatIsNotWhollyASnapshotFile) {
  const std::string text = hosts::FormatSnapshot(TextFrame(), 1, "Esc") + "\n";
  const std::string graphics = hosts::FormatSnapshot(GraphicsFrame(), 1, "end") + "\n";
  // Each case breaks one rule. The cut takes the last attribute row and part of the one before;
  // the bad hex digit replaces a good one, so that row keeps its length; the missing cursor leaves
  // the rows intact.
  struct Case {
    const char* what;
    std::string file;
  } cases[] = {
      {"cut short", text.substr(0, text.size() - 200)},
      {"a row too many", text + std::string(160, '0') + "\n"},
      {"not hex", graphics.substr(0, graphics.size() - 3) + "G0\n"},
      {"a line before the first header", "x\n" + text},
      {"no cursor", "=== screen 1 mode 03 key Esc\n" + text.substr(text.find('\n') + 1)},
  };
  for (const Case& c : cases) EXPECT_FALSE(hosts::ReadSnapshots(c.file)) << c.what;
  // An empty file is valid and differs from a refused one.
  EXPECT_TRUE(hosts::ReadSnapshots(""));
}
