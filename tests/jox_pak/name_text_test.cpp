#include "paklib/name_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(paklib::JsonString("a\"b\\c\x01" "d\xc3\xa9"), "\"a\\\"b\\\\c\\u0001d\xc3\xa9\"");
}

TEST(HexBytes, GivesEveryByte) { EXPECT_EQ(paklib::HexBytes(std::string("\x00\xff/a", 4)), "00ff2f61"); }

}  // namespace
