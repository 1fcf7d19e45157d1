/*
 * Checks how keys read through curses become BIOS keystrokes or events such as Break and Resize,
 * and how keystrokes wait when the keyboard buffer is full. DecodeKey is driven by a table, one
 * test for each row, while the PendingKeys test presses, pops and refills in sequence.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include "hosts/terminal_keys.h"

namespace {

using Kind = hosts::KeyEvent::Kind;

struct KeyCase {
  // Curses key codes lie above 255, where Unicode characters also have numbers, so the code alone
  // can't tell a function key from a character.
  bool functionKey;
  uint32_t code;
  Kind kind;
  uint16_t keystroke;
};

class DecodeKeyTable : public testing::TestWithParam<KeyCase> {};

TEST_P(DecodeKeyTable, GivesTheBiosKeystroke) {
  const KeyCase& c = GetParam();
  const hosts::KeyEvent event = hosts::DecodeKey(c.functionKey, c.code);
  EXPECT_EQ(event.kind, c.kind);
  EXPECT_EQ(event.keystroke, c.keystroke);
}

constexpr uint32_t Code(int curses) { return static_cast<uint32_t>(curses); }

// Events other than keystrokes carry 0 as their keystroke. Characters without a key of their own
// have scan code 0 in the high byte and the CP437 code in the low one, as in 0x00B0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeKeyTable,
    testing::Values(KeyCase{true, Code(KEY_F(1)), Kind::Keystroke, 0x3B00},
                    KeyCase{true, Code(KEY_F(10)), Kind::Keystroke, 0x4400},
                    KeyCase{true, Code(KEY_UP), Kind::Keystroke, 0x48E0},
                    KeyCase{true, Code(KEY_NPAGE), Kind::Keystroke, 0x51E0},
                    KeyCase{true, Code(KEY_END), Kind::Keystroke, 0x4FE0},
                    KeyCase{true, Code(KEY_DC), Kind::Keystroke, 0x53E0},
                    KeyCase{true, Code(KEY_BACKSPACE), Kind::Keystroke, 0x0E08},
                    KeyCase{true, Code(KEY_RESIZE), Kind::Resize, 0},
                    KeyCase{true, Code(KEY_F(13)), Kind::None, 0},  // Shift-F1: no key of ours
                    KeyCase{false, 27, Kind::Keystroke, 0x011B}, KeyCase{false, '\r', Kind::Keystroke, 0x1C0D},
                    KeyCase{false, '\n', Kind::Keystroke, 0x1C0D}, KeyCase{false, 127, Kind::Keystroke, 0x0E08},
                    KeyCase{false, '\t', Kind::Keystroke, 0x0F09}, KeyCase{false, 'a', Kind::Keystroke, 0x1E61},
                    KeyCase{false, 'Y', Kind::Keystroke, 0x1559}, KeyCase{false, ' ', Kind::Keystroke, 0x3920},
                    KeyCase{false, 25, Kind::Keystroke, 0x1519},    // Ctrl-Y
                    KeyCase{false, U'\u00E9', Kind::Keystroke, 0x0082},  // e acute, CP437 82h
                    KeyCase{false, U'\u2591', Kind::Keystroke, 0x00B0},  // light shade
                    KeyCase{false, U'\u20AC', Kind::None, 0},            // the euro is not in CP437
                    KeyCase{false, 3, Kind::Break, 0}));

TEST(PendingKeys, KeepsWhatDoesNotFitAndDeliversInOrder) {
  machine::Keyboard keyboard;
  hosts::PendingKeys pending;
  for (uint16_t k = 1; k <= 20; ++k) pending.Press(keyboard, k);
  EXPECT_EQ(keyboard.Count(), machine::Keyboard::kSlots);
  // Four of twenty keys wait, so the buffer took sixteen.
  EXPECT_EQ(pending.Waiting(), 4u);

  uint16_t key = 0;
  ASSERT_TRUE(keyboard.Pop(key));
  EXPECT_EQ(key, 1);
  pending.Press(keyboard, 21);  // still behind the four that wait
  // The count stays at 4 because key 17 moves into the slot that key 1 left while 21 joins the
  // end. Had 21 gone straight in, it would have overtaken 17 to 20.
  EXPECT_EQ(pending.Waiting(), 4u);
  for (uint16_t expected = 2; expected <= 21; ++expected) {
    pending.MoveInto(keyboard);
    ASSERT_TRUE(keyboard.Pop(key));
    EXPECT_EQ(key, expected);
  }
  EXPECT_EQ(pending.Waiting(), 0u);
  EXPECT_FALSE(keyboard.HasKey());
}

}  // namespace
