#include "core/shown_name.h"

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
      {"\xf0\x9f\x8e\xb5", "\xf0\x9f\x8e\xb5"},       // four bytes, below U+10FFFF
      {"\xc2\x85", "\\xc2\\x85"},                     // a C1 control in UTF-8
      {"\xff\xfe", "\\xff\\xfe"},                     // not UTF-8
      {"\xc3", "\\xc3"},                              // a sequence cut off
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},            // overlong forms
      {"\xe0\x80\x80", "\\xe0\\x80\\x80"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},            // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},   // past U+10FFFF
      {"\\x41", "\\\\x41"},                           // a name that looks like an escape stays apart from "A"
  };
  for (const Shown& c : cases) EXPECT_EQ(core::ShownName(c.bytes), c.shown) << c.shown;
}

TEST(ShownName, WidthCountsCharactersNotBytes) {
  EXPECT_EQ(core::ShownWidth("caf\xc3\xa9"), 4u);
  EXPECT_EQ(core::ShownWidth(core::ShownName("\x01")), 4u);
}

}  // namespace
