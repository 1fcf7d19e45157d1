/*
 * Checks that bytes become two lowercase hex digits each.
 */
#include "paklib/name_text.h"

#include <gtest/gtest.h>

namespace {

// The explicit length 4 keeps the leading NUL.
TEST(HexBytes, GivesEveryByte) { EXPECT_EQ(paklib::HexBytes(std::string("\x00\xff/a", 4)), "00ff2f61"); }

}  // namespace
