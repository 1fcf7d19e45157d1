#include "jox_pak/name_text.h"

#include <gtest/gtest.h>

namespace {

struct Shown {
  std::string bytes;
  std::string shown;
};

TEST(ShownName, ShowsWhatATerminalCanAndEscapesTheRest) {
  const Shown cases[] = {
      {"maps/e1m1.bsp", "maps/e1m1.bsp"},
      {"sub\\inner.txt", "sub\\\\inner.txt"},         // '\' doubled: never taken for an escape
      {"a\nb\tc", "a\\x0ab\\x09c"},                   // C0 controls
      {"x\x7fy", "x\\x7fy"},                          // DEL
      {"caf\xc3\xa9/\xe2\x82\xac.wav", "caf\xc3\xa9/\xe2\x82\xac.wav"},  // UTF-8 shown as it is
      {"\xc2\x85", "\\xc2\\x85"},                     // a C1 control in UTF-8
      {"\xff\xfe", "\\xff\\xfe"},                     // not UTF-8
      {"\xc3", "\\xc3"},                              // a sequence cut off
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},            // an overlong form
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},            // a surrogate
      {"\\x41", "\\\\x41"},                           // a name that looks like an escape stays apart from "A"
  };
  for (const Shown& c : cases) EXPECT_EQ(jox_pak::ShownName(c.bytes), c.shown) << c.shown;
}

TEST(ShownName, WidthCountsCharactersNotBytes) {
  EXPECT_EQ(jox_pak::ShownWidth("caf\xc3\xa9"), 4u);
  EXPECT_EQ(jox_pak::ShownWidth(jox_pak::ShownName("\x01")), 4u);
}

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(jox_pak::JsonString("a\"b\\c\x01" "d\xc3\xa9"), "\"a\\\"b\\\\c\\u0001d\xc3\xa9\"");
}

TEST(HexBytes, GivesEveryByte) { EXPECT_EQ(jox_pak::HexBytes(std::string("\x00\xff/a", 4)), "00ff2f61"); }

}  // namespace
