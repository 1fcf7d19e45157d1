#include "jox_pak/name_text.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControls) {
  EXPECT_EQ(jox_pak::JsonString("a\"b\\c\x01" "d\xc3\xa9"), "\"a\\\"b\\\\c\\u0001d\xc3\xa9\"");
}

TEST(HexBytes, GivesEveryByte) { EXPECT_EQ(jox_pak::HexBytes(std::string("\x00\xff/a", 4)), "00ff2f61"); }

}  // namespace
