/*
 * Feeds key strokes, each a scan code plus modifier state, to hosts::BiosKeystroke and compares
 * the 16-bit result with a table. A row of StrokeCase holds the input and the expected word, and
 * the parameterised test runs once for each row. The conversion takes the modifiers as an
 * argument, so rows don't depend on one another or on their order. The rows come in groups of the
 * same key under different modifiers, which shows what each modifier changes.
 */
#include <gtest/gtest.h>

#include "hosts/pc_keyboard.h"

namespace {

using hosts::KeyModifiers;
using hosts::PcKey;

// The values are positional: Shift, Ctrl, Alt, NumLock, CapsLock. Reordering the fields of
// KeyModifiers would change what these constants mean without a compile error.
constexpr KeyModifiers kNone{};
constexpr KeyModifiers kShift{true};
constexpr KeyModifiers kCtrl{false, true};
constexpr KeyModifiers kAlt{false, false, true};
constexpr KeyModifiers kNumLock{false, false, false, true};
constexpr KeyModifiers kShiftNumLock{true, false, false, true};
constexpr KeyModifiers kCapsLock{false, false, false, false, true};
constexpr KeyModifiers kShiftCapsLock{true, false, false, false, true};

struct StrokeCase {
  const char* what;
  PcKey key;
  KeyModifiers modifiers;
  // An int, so that -1 lies outside the 16-bit range and can't be mistaken for a real keystroke.
  int keystroke;  // -1: none
};

class BiosKeystrokeTable : public testing::TestWithParam<StrokeCase> {};

TEST_P(BiosKeystrokeTable, IsWhatTheEnhancedReadReturns) {
  const StrokeCase& c = GetParam();
  const std::optional<uint16_t> k = hosts::BiosKeystroke(c.key, c.modifiers);
  if (c.keystroke < 0) {
    // The message is evaluated only when the check fails, that is when k holds a value, so *k is
    // not read from an empty optional.
    EXPECT_FALSE(k.has_value()) << c.what << " gave " << std::hex << *k;
  } else {
    // ASSERT leaves the test here, which keeps the next line from reading an empty optional.
    ASSERT_TRUE(k.has_value()) << c.what;
    EXPECT_EQ(*k, c.keystroke) << c.what << ": " << std::hex << *k;
  }
}

// For plain keys the high byte is the scan code and the low byte the character: 0x1E61 is scan
// code 1Eh with 'a' (61h). Shift and CapsLock cancel out on letters, and Shift and NumLock cancel
// out on keypad digits. The true in a key marks the extended twin: 48h alone is keypad 8 and gives
// 0x4800, while extended 48h is the grey arrow and gives 0x48E0.
INSTANTIATE_TEST_SUITE_P(
    Cases, BiosKeystrokeTable,
    testing::Values(StrokeCase{"a", {0x1E}, kNone, 0x1E61}, StrokeCase{"Shift a", {0x1E}, kShift, 0x1E41},
                    StrokeCase{"CapsLock a", {0x1E}, kCapsLock, 0x1E41},
                    StrokeCase{"CapsLock Shift a", {0x1E}, kShiftCapsLock, 0x1E61},
                    StrokeCase{"Ctrl a", {0x1E}, kCtrl, 0x1E01}, StrokeCase{"Alt a", {0x1E}, kAlt, 0x1E00},
                    StrokeCase{"m", {0x32}, kNone, 0x326D}, StrokeCase{"Shift p", {0x19}, kShift, 0x1950},
                    StrokeCase{"1", {0x02}, kNone, 0x0231}, StrokeCase{"Shift 1", {0x02}, kShift, 0x0221},
                    StrokeCase{"CapsLock 1", {0x02}, kCapsLock, 0x0231}, StrokeCase{"Ctrl 1", {0x02}, kCtrl, -1},
                    StrokeCase{"Ctrl 2", {0x03}, kCtrl, 0x0300}, StrokeCase{"Alt 1", {0x02}, kAlt, 0x7800},
                    StrokeCase{"Shift /", {0x35}, kShift, 0x353F}, StrokeCase{"Enter", {0x1C}, kNone, 0x1C0D},
                    StrokeCase{"Ctrl Enter", {0x1C}, kCtrl, 0x1C0A}, StrokeCase{"Esc", {0x01}, kNone, 0x011B},
                    StrokeCase{"Backspace", {0x0E}, kNone, 0x0E08}, StrokeCase{"Shift Backspace", {0x0E}, kShift, 0x0E08},
                    StrokeCase{"Tab", {0x0F}, kNone, 0x0F09}, StrokeCase{"Shift Tab", {0x0F}, kShift, 0x0F00},
                    StrokeCase{"Space", {0x39}, kShift, 0x3920}, StrokeCase{"F1", {0x3B}, kNone, 0x3B00},
                    StrokeCase{"Shift F1", {0x3B}, kShift, 0x5400}, StrokeCase{"Ctrl F5", {0x3F}, kCtrl, 0x6200},
                    StrokeCase{"Alt F8", {0x42}, kAlt, 0x6F00}, StrokeCase{"F10", {0x44}, kNone, 0x4400},
                    StrokeCase{"F11", {0x57}, kNone, 0x8500}, StrokeCase{"Shift F12", {0x58}, kShift, 0x8800},
                    StrokeCase{"grey Up", {0x48, true}, kNone, 0x48E0},
                    StrokeCase{"grey Up, NumLock", {0x48, true}, kNumLock, 0x48E0},
                    StrokeCase{"Shift grey End", {0x4F, true}, kShift, 0x4FE0},
                    StrokeCase{"Ctrl grey Left", {0x4B, true}, kCtrl, 0x73E0},
                    StrokeCase{"Alt grey PgDn", {0x51, true}, kAlt, 0xA100},
                    StrokeCase{"keypad 8", {0x48}, kNone, 0x4800},
                    StrokeCase{"keypad 8, NumLock", {0x48}, kNumLock, 0x4838},
                    StrokeCase{"Shift keypad 8, NumLock", {0x48}, kShiftNumLock, 0x4800},
                    StrokeCase{"Shift keypad 8", {0x48}, kShift, 0x4838},
                    StrokeCase{"Ctrl keypad 8", {0x48}, kCtrl, 0x8D00},
                    StrokeCase{"keypad 5", {0x4C}, kNone, 0x4C00},
                    StrokeCase{"keypad ., NumLock", {0x53}, kNumLock, 0x532E},
                    StrokeCase{"Alt keypad 1", {0x4F}, kAlt, -1}, StrokeCase{"keypad -", {0x4A}, kNone, 0x4A2D},
                    StrokeCase{"keypad Enter", {0x1C, true}, kNone, 0xE00D},
                    StrokeCase{"keypad /", {0x35, true}, kNumLock, 0xE02F},
                    StrokeCase{"Ctrl alone", {0x1D}, kCtrl, -1},
                    StrokeCase{"unknown extended", {0x5B, true}, kNone, -1}));

}  // namespace
