/*
 * Checks that SendChanges passes a sink just the cells that differ between two rendered grids, and
 * the whole grid when their sizes differ. ListFrame builds a screen resembling a list, RenderFrame
 * turns it into grids, and Recorder keeps what was sent, in order, for comparison.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hosts/terminal/terminal_diff.h"

namespace {

struct Recorder final : hosts::CellSink {
  struct Sent {
    int x, y;
    hosts::Cell cell;
  };
  std::vector<Sent> sent;
  void Put(int x, int y, const hosts::Cell& cell) override { sent.push_back({x, y, cell}); }
};

machine::Frame ListFrame() {
  machine::Frame f;
  f.modeSet = true;
  for (int i = 0; i < 16; ++i) f.attributePalette[i] = static_cast<uint8_t>(i);
  f.dac[3 * 1 + 2] = 42;
  f.dac[3 * 4] = 42;
  f.dac[3 * 14] = 63;
  f.dac[3 * 14 + 1] = 63;
  f.dac[3 * 15] = f.dac[3 * 15 + 1] = f.dac[3 * 15 + 2] = 63;
  for (int row = 5; row < 15; ++row)
    for (int col = 0; col < 80; ++col) {
      // Every tenth column is a space, so a changed background has to be noticed on blank cells
      // too.
      f.text[static_cast<size_t>(160 * row + 2 * col)] = static_cast<uint8_t>(col % 10 == 0 ? ' ' : 'a' + row);
      f.text[static_cast<size_t>(160 * row + 2 * col + 1)] = 0x1F;
    }
  return f;
}

TEST(SendChanges, SendsNothingForTheSameScreen) {
  const hosts::CellGrid grid = hosts::RenderFrame(ListFrame(), 80, 25);
  Recorder r;
  EXPECT_EQ(hosts::SendChanges(grid, grid, r), 0u);
  EXPECT_TRUE(r.sent.empty());
}

TEST(SendChanges, SendsOnlyTheCellsOfTheRowThatChanged) {
  machine::Frame f = ListFrame();
  const hosts::CellGrid before = hosts::RenderFrame(f, 120, 40);
  // The highlight moves onto row 9: its 80 attributes turn yellow on red,
  // its characters stay as they were.
  for (int col = 0; col < 80; ++col) f.text[static_cast<size_t>(160 * 9 + 2 * col + 1)] = 0x4E;
  const hosts::CellGrid after = hosts::RenderFrame(f, 120, 40);
  Recorder r;
  EXPECT_EQ(hosts::SendChanges(before, after, r), 80u);
  ASSERT_EQ(r.sent.size(), 80u);
  for (size_t i = 0; i < r.sent.size(); ++i) {
    // Row 9 is shifted by the 7-row margin of a 40-row terminal, and the columns by 20. Cells must
    // arrive from left to right.
    EXPECT_EQ(r.sent[i].y, 9 + 7);
    EXPECT_EQ(r.sent[i].x, 20 + static_cast<int>(i));
    EXPECT_EQ(r.sent[i].cell, after.At(r.sent[i].x, r.sent[i].y));
  }

  // One changed character sends one cell.
  f.text[160 * 12 + 2 * 33] = '#';
  Recorder one;
  EXPECT_EQ(hosts::SendChanges(after, hosts::RenderFrame(f, 120, 40), one), 1u);
  // Column 33 + 20 is 53, and row 12 + 7 is 19.
  EXPECT_EQ(one.sent[0].x, 53);
  EXPECT_EQ(one.sent[0].y, 19);
  EXPECT_EQ(one.sent[0].cell.glyph, U'#');
}

TEST(SendChanges, SendsEverythingWhenTheSizeChanged) {
  const machine::Frame f = ListFrame();
  Recorder r;
  EXPECT_EQ(hosts::SendChanges(hosts::RenderFrame(f, 80, 25), hosts::RenderFrame(f, 81, 25), r), 81u * 25u);
  Recorder first;
  // An empty grid stands for a terminal with nothing drawn yet, so the first frame sends 80 * 25 =
  // 2000 cells.
  EXPECT_EQ(hosts::SendChanges(hosts::CellGrid(), hosts::RenderFrame(f, 80, 25), first), 2000u);
}

}  // namespace
