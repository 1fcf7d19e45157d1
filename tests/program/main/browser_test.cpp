/*
 * Checks the browser's movement rules on plain BrowserState values, without booting the program.
 * `top` is the entry shown in the first of ten rows and `row` the highlighted row, both from 1, so
 * the highlighted entry is top + row - 1. MoveHighlight changes the state for a key and tells
 * whether to redraw; FitToCount brings it back into range after the number of entries fell.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "main/browser.h"
#include "pack/pack_directory.h"
#include "program_fixture.h"
#include "support/pack_builder.h"
#include "toolkit/scan_codes.h"

namespace {

struct Step {
  uint8_t key;
  uint16_t top;
  uint16_t row;
  bool redraw;
};

// One state runs through all steps, so each expectation builds on the step before it.
void Walk(uint16_t count, BrowserState start, const std::vector<Step>& steps) {
  BrowserState s = start;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    EXPECT_EQ(MoveHighlight(s, step.key, count), step.redraw) << "count " << count << " step " << i;
    EXPECT_EQ(s.top, step.top) << "count " << count << " step " << i;
    EXPECT_EQ(s.row, step.row) << "count " << count << " step " << i;
  }
}

}  // namespace

TEST(MoveHighlight, PagesOf25Entries) {
  // The last full page starts at 25 - 9 = 16, which stops PgDn after 11, and PgUp goes 16, 6, 1.
  // Page keys ask for a redraw even when nothing moves.
  Walk(25, {1, 5},
       {{kEnd, 16, 5, true}, {kHome, 1, 5, true}, {kPgDn, 11, 5, true}, {kPgDn, 16, 5, true},
        {kPgDn, 16, 5, true}, {kPgUp, 6, 5, true}, {kPgUp, 1, 5, true}, {kPgUp, 1, 5, true}});
}

TEST(MoveHighlight, PgDnGoesToTheLastPageWhenFewerThanTwoWouldRemain) {
  // From 11 the next page would show 21 to 30 and leave one entry over, so PgDn goes to the last
  // page at 22 instead.
  Walk(31, {1, 5}, {{kPgDn, 11, 5, true}, {kPgDn, 22, 5, true}, {kPgDn, 22, 5, true}});
  Walk(10, {1, 5}, {{kPgDn, 1, 5, true}, {kEnd, 1, 5, true}, {kDown, 1, 6, true}});
}

TEST(MoveHighlight, UpScrollsUnderTheHighlightThenClimbs) {
  BrowserState s{40, 5};
  std::vector<int> highlighted;
  while (MoveHighlight(s, kUp, 50)) highlighted.push_back(s.top + s.row - 1);
  // The start is entry 44. 39 steps lower `top` to 1, then 4 lower `row` to 1, giving 43 down to
  // 1; filling through the reverse iterators puts 43 first.
  std::vector<int> expected(43);
  std::iota(expected.rbegin(), expected.rend(), 1);
  EXPECT_EQ(highlighted, expected);
  EXPECT_EQ(s.top, 1);
  EXPECT_EQ(s.row, 1);
}

TEST(MoveHighlight, DownScrollsThenMovesTheHighlightToTheBottom) {
  // With 12 entries `top` can reach 3. After that the highlight itself moves, until row 10 shows
  // entry 12 and Down returns false.
  Walk(12, {1, 5},
       {{kDown, 2, 5, true}, {kDown, 3, 5, true}, {kDown, 3, 6, true}, {kRight, 3, 7, true}, {kDown, 3, 8, true},
        {kDown, 3, 9, true}, {kDown, 3, 10, true}, {kDown, 3, 10, false}, {kRight, 3, 10, false},
        {kLeft, 3, 9, true}});
  Walk(12, {1, 1}, {{kUp, 1, 1, false}, {kLeft, 1, 1, false}});
}

TEST(MoveHighlight, ShortPacksKeepTheHighlightOnTheEntries) {
  // 9 entries: one page; Down and Right stop at the ninth entry.
  Walk(9, {1, 5},
       {{kDown, 1, 6, true}, {kEnd, 1, 6, true}, {kPgDn, 1, 6, true}, {kDown, 1, 7, true}, {kDown, 1, 8, true},
        {kDown, 1, 9, true}, {kDown, 1, 9, false}, {kRight, 1, 9, false}, {kHome, 1, 9, true}});
  Walk(1, {1, 1}, {{kDown, 1, 1, false}, {kPgDn, 1, 1, true}, {kEnd, 1, 1, true}, {kRight, 1, 1, false}});
  // An empty pack keeps row 1, so the row never becomes 0.
  Walk(0, {1, 1}, {{kDown, 1, 1, false}, {kPgDn, 1, 1, true}, {kEnd, 1, 1, true}, {kUp, 1, 1, false}});
}

TEST(MoveHighlight, OtherKeysAreNoMovement) {
  Walk(30, {3, 4}, {{kEnter, 3, 4, false}, {kF1, 3, 4, false}, {0x00, 3, 4, false}});
}

TEST(FitToCount, LastPageMovesUpAndStaysFull) {
  BrowserState s{21, 7};  // last page of 30 entries
  // The last page of 29 entries starts at 20. The row stays 7, so the highlight goes from entry 27
  // to 26.
  FitToCount(s, 29);
  EXPECT_EQ(s.top, 20);
  EXPECT_EQ(s.row, 7);
  BrowserState middle{5, 7};
  FitToCount(middle, 29);
  // Rows 5 to 14 still exist, so nothing needs to move.
  EXPECT_EQ(middle.top, 5);
  BrowserState shrinking{1, 10};  // ten entries, one removed
  FitToCount(shrinking, 9);
  EXPECT_EQ(shrinking.top, 1);
  EXPECT_EQ(shrinking.row, 9);
  BrowserState empty{1, 1};
  FitToCount(empty, 0);
  EXPECT_EQ(empty.top, 1);
  EXPECT_EQ(empty.row, 1);
}
