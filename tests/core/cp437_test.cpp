#include "core/cp437.h"

#include <gtest/gtest.h>

#include "core/utf8.h"

namespace {

TEST(Cp437, EveryByteButZeroGoesToUtf8AndBackUnchanged) {
  std::string all;
  for (int code = 1; code < 256; ++code) all += static_cast<char>(code);
  const std::string utf8 = core::Cp437ToUtf8(all);
  EXPECT_TRUE(core::IsUtf8(utf8));
  std::string back;
  ASSERT_TRUE(core::Utf8ToCp437(utf8, back));
  EXPECT_EQ(back, all);
}

TEST(Cp437, TheCharactersOfTheCodePageAreTheirOwnCodes) {
  std::string codes;
  ASSERT_TRUE(core::Utf8ToCp437("caf\xc3\xa9 \xe2\x95\x94\xe2\x98\xba", codes));  // "café ╔☺"
  EXPECT_EQ(codes, "caf\x82 \xc9\x01");
  EXPECT_EQ(core::UnicodeToCp437(U' '), 0x20);
  EXPECT_EQ(core::UnicodeToCp437(0x00A0), 0xFF);
}

TEST(Cp437, RefusesWhatIsNoUtf8OrHasNoCp437Form) {
  const std::string refused[] = {
      "\xc0\xaf",          // an overlong '/'
      "\xe0\x80\x80",      // an overlong zero
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // past U+10FFFF
      "\xff",              // no UTF-8 byte
      "a\xc3",             // cut off
      "\xe2\x82\xac",      // the euro sign: CP437 has none
      "\x01",              // a control byte
      "\x7f",
  };
  for (const std::string& text : refused) {
    std::string codes;
    EXPECT_FALSE(core::Utf8ToCp437(text, codes)) << core::Cp437ToUtf8(text);
  }
}

// As libarchive reads a zip's CP437 names: control codes come as themselves.
TEST(Cp437, AsciiControlsMayBeTakenAsTheirOwnBytes) {
  std::string codes;
  EXPECT_FALSE(core::Utf8ToCp437("a\x01\x7f", codes));
  ASSERT_TRUE(core::Utf8ToCp437("a\x01\x7f\xe2\x98\xba\xc3\xa9", codes, true));  // "a", 1, 127, "☺", "é"
  EXPECT_EQ(codes, "a\x01\x7f\x01\x82");
  EXPECT_FALSE(core::Utf8ToCp437("\xe2\x82\xac", codes, true));  // "€" has no CP437 form either way
}

}  // namespace
