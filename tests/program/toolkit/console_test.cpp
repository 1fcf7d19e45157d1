/*
 * Drives the console routines on the fixture's machine and compares the screen cells, cursor, echo
 * and speaker with what each call should leave there. Window, colours and cursor are state shared
 * by successive calls, so the order of calls inside a test matters. SetWindow counts columns and
 * rows from 1, while SetCursorPos, CursorAt, Row and AttributeAt count from 0 across the whole
 * screen, whatever the window. Tests that need keys call Boot with a key script first, and those
 * that expect the program to end go through Run, which hands back the exit code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "program_fixture.h"
#include "toolkit/console.h"
#include "toolkit/screen.h"

using ConsoleTest = ProgramTest;

TEST_F(ConsoleTest, StartsWithTheAttributeUnderTheCursorWithoutBlink) {
  // Byte 1 is the attribute of the top left cell, since each cell is a character byte followed by
  // its attribute. 9Eh is 1Eh with the blink bit 80h set, and only that bit may be dropped.
  platform::TextFrameBuffer()[1] = 0x9E;
  InitConsole();
  EXPECT_EQ(TextAttribute(), 0x1E);
}

TEST_F(ConsoleTest, SetWindowIgnoresEmptyOrOffScreenRectangles) {
  SetWindow(10, 5, 20, 8);
  EXPECT_EQ(CursorAt(), std::make_pair(9, 4));
  // In order: left beyond right, top beyond bottom, column 0, row 0, right edge past column 80,
  // bottom edge past row 25.
  const std::vector<std::array<int, 4>> refused = {
      {21, 5, 20, 8}, {10, 9, 20, 8}, {0, 5, 20, 8}, {10, 0, 20, 8}, {10, 5, 81, 8}, {10, 5, 20, 26}};
  for (const auto& r : refused) {
    // An accepted window moves the cursor to its own corner, so a cursor still at 0,0 shows that
    // the call was ignored.
    SetCursorPos(0, 0);
    SetWindow(r[0], r[1], r[2], r[3]);
    EXPECT_EQ(CursorAt(), std::make_pair(0, 0)) << r[0] << "," << r[1] << "," << r[2] << "," << r[3];
  }
  // The window is still the first one: clearing touches only it.
  SetBackColour(2);
  ClearWindow();
  // The first two cells are opposite corners of the window and take background 2 over text colour
  // 7, hence 27h. The other three lie just outside its left, right and bottom edges.
  EXPECT_EQ(AttributeAt(9, 4), 0x27);
  EXPECT_EQ(AttributeAt(19, 7), 0x27);
  EXPECT_EQ(AttributeAt(8, 4), 0x07);
  EXPECT_EQ(AttributeAt(20, 7), 0x07);
  EXPECT_EQ(AttributeAt(9, 8), 0x07);
}

TEST_F(ConsoleTest, WrapsPastTheRightEdgeAndScrollsAtTheBottom) {
  // Five columns (10 to 14 from 0) by two rows (2 and 3), so the eight letters split into five and
  // three.
  SetWindow(11, 3, 15, 4);
  WriteText("abcdefgh");
  EXPECT_EQ(Row(2).substr(10, 5), "abcde");
  EXPECT_EQ(Row(3).substr(10, 5), "fgh  ");
  WriteText("ijXYZ");  // fills row 4 and scrolls the window up once
  EXPECT_EQ(Row(2).substr(10, 5), "fghij");
  EXPECT_EQ(Row(3).substr(10, 5), "XYZ  ");
  EXPECT_EQ(Row(2).substr(0, 10), std::string(10, ' '));
  // X, Y and Z stand in columns 10 to 12 of the bottom row, which leaves the cursor in column 13.
  EXPECT_EQ(CursorAt(), std::make_pair(13, 3));
}

TEST_F(ConsoleTest, ScrolledInRowIsBlankInTheCurrentAttribute) {
  SetWindow(1, 1, 80, 2);
  SetBackColour(4);
  // The first call only moves from the window's upper row to its lower one; the second has no row
  // left and scrolls. The new row gets 47h, background 4 over text colour 7.
  NewLine();
  NewLine();
  EXPECT_EQ(Row(1), std::string(80, ' '));
  EXPECT_EQ(AttributeAt(0, 1), 0x47);
  EXPECT_EQ(AttributeAt(0, 2), 0x07);  // below the window: untouched
}

TEST_F(ConsoleTest, FieldWidthsRightAlign) {
  // The width is a minimum: short values are padded on the left and longer ones are written whole,
  // never cut. The cases around 64 and 70 show that padding goes on past 64 characters, with the
  // minus sign counted in the width.
  struct Case {
    std::function<void()> write;
    std::string shown;
  } cases[] = {
      {[] { WriteText("ab", 5); }, "   ab"},
      {[] { WriteText("abcdef", 3); }, "abcdef"},
      {[] { WriteNumber(-42, 5); }, "  -42"},
      {[] { WriteNumber(7, 0); }, "7"},
      {[] { WriteNumber(2147483647, 3); }, "2147483647"},
      {[] { WriteNumber(-2147483647 - 1, 0); }, "-2147483648"},
      {[] { WriteNumber(5, 64); }, std::string(63, ' ') + "5"},
      {[] { WriteNumber(-5, 65); }, std::string(63, ' ') + "-5"},
      {[] { WriteText("ab", 70); }, std::string(68, ' ') + "ab"},
      {[] { WriteChar('x', 3); }, "  x"},
  };
  for (const Case& c : cases) {
    ClearWindow();
    c.write();
    // One cell more than the expected text is compared, so output that runs on too far fails as
    // well.
    EXPECT_EQ(Row(0).substr(0, c.shown.size() + 1), c.shown + " ");
  }
}

TEST_F(ConsoleTest, ColoursAndBlink) {
  SetTextColour(14);
  SetBackColour(1);
  EXPECT_EQ(TextAttribute(), 0x1E);
  // 30 is 16 + 14: colour 14 plus the blink bit, giving 80h + 10h + 0Eh = 9Eh.
  SetTextColour(30);  // above 15: colour mod 16 with blink
  EXPECT_EQ(TextAttribute(), 0x9E);
  // 12 mod 8 is 4, so only the background bits change: 80h + 40h + 0Eh = CEh.
  SetBackColour(12);  // background mod 8, blink kept
  EXPECT_EQ(TextAttribute(), 0xCE);
  SetTextColour(3);  // clears blink
  EXPECT_EQ(TextAttribute(), 0x43);
}

TEST_F(ConsoleTest, ControlCodesMoveTheCursor) {
  SetWindow(5, 2, 30, 10);
  // Backspace steps back onto the c, and the X then replaces it.
  WriteText("abc\x08X");
  EXPECT_EQ(Row(1).substr(4, 4), "abX ");
  WriteText("\rZ");
  EXPECT_EQ(Row(1).substr(4, 3), "ZbX");
  // A line feed goes down without returning to the left edge: after the Z the cursor is in the
  // window's second column, and the Q lands there one row lower.
  WriteText("\nQ");
  EXPECT_EQ(Row(2).substr(4, 3), " Q ");
  WriteText("\r\x08\x08W");  // backspace stops at the window's left edge
  EXPECT_EQ(Row(2).substr(3, 3), " WQ");
  // The bell must give exactly two tone changes, on and then off. The cursor stands on the Q at
  // that moment, so a bell drawn as a character would overwrite it, which the last check would
  // notice.
  M().Audio().Listen();
  WriteText("\x07");
  std::vector<machine::AudioEvent> tones;
  M().Audio().Take(tones);
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NE(tones[0].value, 0u);
  EXPECT_EQ(tones[1].value, 0u);
  EXPECT_EQ(M().Beeper().ToneHz(), 0u);
  EXPECT_EQ(Row(2).substr(4, 2), "WQ");
}

TEST_F(ConsoleTest, ClearToLineEndStopsAtTheWindowEdge) {
  WriteText(std::string(80, '#'));
  SetWindow(1, 1, 40, 25);
  SetCursorPos(10, 0);
  ClearToLineEnd();
  EXPECT_EQ(Row(0), std::string(10, '#') + std::string(30, ' ') + std::string(40, '#'));
  EXPECT_EQ(CursorAt(), std::make_pair(10, 0));
}

// A line too long for a narrow window: the row is cleared first, then the
// text goes on into the next row, whose cells behind it are left alone.
TEST_F(ConsoleTest, WriteLineToEndClearsBeforeAWrappingLine) {
  // Fills attribute bytes as well as characters, so cells that the call leaves alone can be told
  // from cleared ones.
  std::fill_n(platform::TextFrameBuffer(), 4000, '#');
  SetWindow(2, 16, 20, 24);
  SetTextColour(14);
  SetBackColour(0);
  SetCursorPos(1, 19);
  // The window is 19 columns wide and the text 29 characters long, so ten go to the next row, in
  // columns 1 to 10, and the cursor ends in column 11.
  WriteLineToEnd("  4072 bytes of 10000 copied.");
  EXPECT_EQ(Row(19).substr(0, 21), "#  4072 bytes of 100#");
  EXPECT_EQ(Row(20).substr(0, 21), "#00 copied.##########");
  EXPECT_EQ(AttributeAt(19, 19), 0x0E);
  EXPECT_EQ(CursorAt(), std::make_pair(11, 20));
}

// WriteLineToEnd keeps what it wrote last to build only what changed; the
// screen, the cursor and the echo must be those of ClearToLineEnd followed
// by WriteText in every case: the same place again, a longer or shorter
// line, new colours, a new window edge, a row written over meanwhile, text
// that wraps or holds control codes.
TEST_F(ConsoleTest, WriteLineToEndIsClearToLineEndThenWriteText) {
  struct Step {
    int right;  // the window's right edge
    uint8_t colour;
    int column, row;
    std::string text;
    bool scribble = false;  // the row is written over before the step
  };
  // Each step differs from the one before in the way that could make kept text stale. With the
  // right edge at 60 and the start in column 1 there are 59 cells: 58 characters leave one free
  // and 59 fill the row exactly. The last step starts in column 70, outside the window.
  const std::vector<Step> steps = {
      {79, 14, 2, 19, " 2048 bytes of 10240 copied."},
      {79, 14, 2, 19, " 4096 bytes of 10240 copied."},
      {79, 14, 2, 19, " 10240 bytes of 10240 copied."},
      {79, 14, 2, 19, " 512 of 10240."},
      {79, 14, 2, 19, ""},
      {79, 14, 2, 19, " 1024 of 10240."},
      {79, 10, 2, 19, " 1024 of 10240."},
      {60, 10, 2, 19, " 1024 of 10240."},
      {60, 10, 2, 19, " 2048 of 10240.", true},
      {60, 10, 1, 19, " 2048 of 10240."},
      {60, 10, 1, 18, " 2048 of 10240."},
      {60, 10, 1, 18, std::string(58, 'w')},
      {60, 10, 1, 18, std::string(59, 'w')},
      {60, 10, 1, 18, " 2048\r of 10240."},
      {60, 10, 1, 18, " 4096 of 10240."},
      {60, 10, 70, 18, "out"},
  };
  std::vector<uint8_t> start(4000);
  for (size_t i = 0; i < start.size(); ++i) start[i] = static_cast<uint8_t>('a' + i % 26);
  const auto cells = [] {
    const uint8_t* screen = platform::TextFrameBuffer();
    return std::vector<uint8_t>(screen, screen + 4000);
  };
  struct Seen {
    std::vector<uint8_t> cells;
    std::pair<int, int> cursor;
    std::string echo;
  };
  // Plays all steps from the same starting screen, either through WriteLineToEnd or through the
  // two plain calls, and records cells, cursor and newly added echo after each step, so a
  // difference can be pinned to its step.
  const auto play = [&](bool kept) {
    std::copy(start.begin(), start.end(), platform::TextFrameBuffer());
    std::vector<Seen> seen;
    for (const Step& step : steps) {
      SetWindow(2, 16, step.right, 24);
      SetTextColour(step.colour);
      if (step.scribble) std::fill_n(platform::TextFrameBuffer() + 160 * step.row, 160, '#');
      SetCursorPos(step.column, step.row);
      const size_t echoed = Echoed().size();
      if (kept) {
        WriteLineToEnd(step.text);
      } else {
        ClearToLineEnd();
        WriteText(step.text);
      }
      seen.push_back({cells(), CursorAt(), Echoed().substr(echoed)});
    }
    return seen;
  };
  const std::vector<Seen> expected = play(false);
  for (int round = 0; round < 2; ++round) {  // the second starts from what the first kept
    const std::vector<Seen> got = play(true);
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(got[i].cells, expected[i].cells) << "round " << round << ", step " << i;
      EXPECT_EQ(got[i].cursor, expected[i].cursor) << "round " << round << ", step " << i;
      EXPECT_EQ(got[i].echo, expected[i].echo) << "round " << round << ", step " << i;
    }
  }
}

TEST_F(ConsoleTest, ReadLineEditsAndEchoes) {
  // Backspace turns abc into ab, d makes it abd, and Esc drops the whole line before xyz is typed.
  // Left and F1 add nothing to the line.
  Boot({}, "a b c Backspace d Esc \"xyz\" Left F1 Enter");
  std::string line = ReadLine();
  EXPECT_EQ(line, "xyz");
  EXPECT_EQ(Row(0).substr(0, 4), "xyz ");
  EXPECT_EQ(CursorAt(), std::make_pair(0, 1));
}

TEST_F(ConsoleTest, ReadLineKeepsAtMost126Characters) {
  // Of the 130 characters 126 are kept. Backspace must take away one of those, leaving 125 and
  // room for the m; had the surplus been counted, it would only shorten the surplus.
  Boot({}, "\"" + std::string(130, 'k') + "\" Backspace m Enter");
  EXPECT_EQ(ReadLine(), std::string(125, 'k') + "m");
}

TEST_F(ConsoleTest, CtrlBreakEndsAtTheNextConsoleWrite) {
  Boot({}, "!CtrlBreak");
  // Asking for a key does not end the program; the write does, showing ^C in place of its text and
  // discarding the waiting key.
  EXPECT_TRUE(KeyWaiting());
  Ended end = Run([] { WriteText("more"); });
  EXPECT_EQ(end.exitCode, 255);
  EXPECT_EQ(Row(0).substr(0, 3), "^C ");
  EXPECT_FALSE(M().Keys().HasKey());
}

TEST_F(ConsoleTest, UsedUpKeyScriptEndsAsCtrlBreak) {
  Boot({}, "");
  Ended end = Run([] { ReadLine(); });
  EXPECT_EQ(end.exitCode, 255);
  EXPECT_EQ(Echoed(), "^C\n");
}

TEST_F(ConsoleTest, DelayTakesItsTimeWhateverTheTimerRate) {
  const uint64_t before = M().Now();
  DelayMs(250);
  EXPECT_EQ(M().Now() - before, 250 * machine::kNsPerMs);
}

TEST_F(ConsoleTest, ToneProgramsTimerChannelTwo) {
  ToneOn(440);
  // The divisor is cut to a whole number, 1193181 / 440 = 2711, and the sounding pitch is worked
  // out from that count, not from the requested one.
  EXPECT_EQ(M().Timer().Channel2Count(), 1193181u / 440);
  EXPECT_EQ(M().Beeper().ToneHz(), 1193181u / (1193181u / 440));
  ToneOff();
  EXPECT_EQ(M().Beeper().ToneHz(), 0u);
  // 1193181 / 18 is 66287, more than the timer's 16-bit count can hold, so the speaker must stay
  // silent.
  ToneOn(18);
  EXPECT_EQ(M().Beeper().ToneHz(), 0u);
}
