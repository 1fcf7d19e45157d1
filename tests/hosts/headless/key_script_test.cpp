/*
 * Checks the parser that turns a key script into a list of keystrokes with their delays. Tokens
 * are separated by blanks: a key name, a single character, a quoted text, or a wait such as +250,
 * which is added to the key after it. A leading exclamation mark makes a key typed ahead. Scripts
 * that cannot be read throw std::invalid_argument.
 */
#include <gtest/gtest.h>

#include "hosts/headless/key_script.h"

using hosts::ParseKeyScript;
using hosts::ScriptedKey;

TEST(KeyScript, NamesCharactersQuotesWaitsAndTypeAhead) {
  // The quoted text becomes three keys, its blank among them as Space. The waits +5 and +7 add up
  // to 12 on F10, and a wait does not carry over to later keys. The last character has no scan
  // code here, just its code AF.
  std::vector<ScriptedKey> keys = ParseKeyScript("  F1 Up y N . 7 +250 Esc !y \"a b\" 'Q' !Enter CtrlBreak +5 +7 F10 »");
  struct Expected {
    uint16_t keystroke;
    const char* name;
    bool typedAhead;
    uint64_t delayMs;
  } expected[] = {
      {0x3B00, "F1", false, 0},    {0x48E0, "Up", false, 0},   {0x1579, "y", false, 0},  {0x314E, "N", false, 0},
      {0x342E, ".", false, 0},     {0x0837, "7", false, 0},    {0x011B, "Esc", false, 250}, {0x1579, "y", true, 0},
      {0x1E61, "a", false, 0},     {0x3920, "Space", false, 0}, {0x3062, "b", false, 0},  {0x1051, "Q", false, 0},
      {0x1C0D, "Enter", true, 0},  {0x0000, "CtrlBreak", false, 0}, {0x4400, "F10", false, 12}, {0x00AF, "»", false, 0},
  };
  ASSERT_EQ(keys.size(), std::size(expected));
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].keystroke, expected[i].keystroke) << i;
    EXPECT_EQ(keys[i].name, expected[i].name) << i;
    EXPECT_EQ(keys[i].typedAhead, expected[i].typedAhead) << i;
    EXPECT_EQ(keys[i].delayMs, expected[i].delayMs) << i;
  }
  // CtrlBreak has keystroke 0, so the flag is what tells it apart.
  EXPECT_TRUE(keys[13].ctrlBreak);
  EXPECT_FALSE(keys[12].ctrlBreak);
}

TEST(KeyScript, KeyCodesOfAUsKeyboard) {
  struct Case {
    const char* token;
    // Shift changes just the low byte: Y is 1559 where y is 1579. The grey keys have E0 there, and
    // a plus sign alone is a key, not a wait.
    uint16_t keystroke;
  } cases[] = {{"Y", 0x1559},    {"Down", 0x50E0}, {"PgUp", 0x49E0}, {"PgDn", 0x51E0}, {"Home", 0x47E0},
               {"End", 0x4FE0},  {"Ins", 0x52E0},  {"Del", 0x53E0},  {"Left", 0x4BE0}, {"Right", 0x4DE0},
               {"Backspace", 0x0E08}, {"Tab", 0x0F09}, {"Space", 0x3920}, {"F8", 0x4200}, {"\\", 0x2B5C},
               {"?", 0x353F},    {"+", 0x0D2B},  {"*", 0x092A},  {"-", 0x0C2D}};
  for (const Case& c : cases) {
    std::vector<ScriptedKey> keys = ParseKeyScript(c.token);
    ASSERT_EQ(keys.size(), 1u) << c.token;
    EXPECT_EQ(keys[0].keystroke, c.keystroke) << c.token;
  }
}

TEST(KeyScript, RefusesWhatItCannotRead) {
  // Several characters without quotes are refused unless they form a known name, and so are an
  // unclosed quote and a wait with trailing letters.
  for (const char* bad : {"Foo", "F13", "ab", "+12x", "\"open", "'open", "+99999999999"}) {
    EXPECT_THROW(ParseKeyScript(bad), std::invalid_argument) << bad;
  }
  EXPECT_TRUE(ParseKeyScript("").empty());
  EXPECT_TRUE(ParseKeyScript("   ").empty());
}

// Each wait and all of them together: at most a day of machine time, which
// the machine passes tick by tick.
TEST(KeyScript, WaitsAddUpToADayAtMost) {
  EXPECT_EQ(ParseKeyScript("+86400000 a").at(0).delayMs, 86'400'000u);
  // Each key keeps its own delay; the limit applies to their sum, which is exactly a day here.
  EXPECT_EQ(ParseKeyScript("+43200000 a +43200000 b").at(1).delayMs, 43'200'000u);
  EXPECT_THROW(ParseKeyScript("+86400001 a"), std::invalid_argument);
  EXPECT_THROW(ParseKeyScript("+43200000 a +43200001 b"), std::invalid_argument);
  EXPECT_THROW(ParseKeyScript("+86400000 +1 a"), std::invalid_argument);
}
