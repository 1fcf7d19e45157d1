#include "commands/copy_progress.h"

#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"
#include "toolkit/console.h"

using CopyProgressTest = ProgramTest;

// In the command window: a shorter line leaves nothing of a longer one, the
// rest of the row to the window's edge is blank in the window's colours,
// the cells outside the window are untouched, and the cursor stands behind
// the text.
TEST_F(CopyProgressTest, ReplacesALongerLineInTheWindowsColours) {
  platform::TextFrameBuffer()[160 * 19 + 2 * 79] = '#';
  SetWindow(2, 16, 79, 24);
  SetTextColour(14);
  SetBackColour(0);
  ShowCopyProgress(1, true, 123456784, 2147483647);
  EXPECT_EQ(Row(19).substr(1, 40), "  123456784 bytes of 2147483647 copied. ");
  ShowCopyProgress(1, true, 4072, 9000);
  const std::string line = "  4072 bytes of 9000 copied.";
  EXPECT_EQ(Row(19).substr(1, 78), line + std::string(78 - line.size(), ' '));
  EXPECT_EQ(Row(19)[79], '#');
  for (int column = 1; column <= 78; ++column) EXPECT_EQ(AttributeAt(column, 19), 0x0E) << column;
  EXPECT_EQ(CursorAt(), std::make_pair(1 + static_cast<int>(line.size()), 19));
  ShowCopyProgress(2, false, 2048, 2049);
  EXPECT_EQ(Row(19).substr(1, 30), " 2048 bytes of 2049 copied.   ");
}
