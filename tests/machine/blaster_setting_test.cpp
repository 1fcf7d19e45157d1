/*
 * Pins down the port base SoundBlasterBase derives from a BLASTER string and an audio flag, and
 * the A fields it refuses by throwing.
 */
#include "machine/blaster_setting.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Only an unset (null) variable falls back to the audio flag; a set one decides alone, so "A220"
// gives 0x220 with audio off.
TEST(SoundBlasterBase, FollowsTheBlasterVariable) {
  struct Case {
    const char* blaster;
    bool audio;
    std::optional<uint16_t> base;
  } cases[] = {
      {nullptr, true, 0x220},       {nullptr, false, std::nullopt},   {"", true, std::nullopt},
      {"   ", true, std::nullopt},  {"I5 D1 T3", true, std::nullopt}, {"A220 I5 D1 T3", false, 0x220},
      {"I7 A240 D1", true, 0x240},  {"a210", true, 0x210},            {"A2F0", true, 0x2F0},
      {"A260\tI5", true, 0x260},
  };
  for (const Case& c : cases)
    EXPECT_EQ(machine::SoundBlasterBase(c.blaster, c.audio), c.base) << (c.blaster ? c.blaster : "(unset)") << " " << c.audio;
}

TEST(SoundBlasterBase, RefusesAnAFieldThatIsNoBase) {
  for (const char* blaster : {"A", "A22", "A221", "A300", "A1F0", "Axyz", "A0220", "I5 A3DA"})
    EXPECT_THROW(machine::SoundBlasterBase(blaster, true), std::invalid_argument) << blaster;
  try {
    machine::SoundBlasterBase("A\x1b[2J", true);
    FAIL();
  } catch (const std::invalid_argument& e) {
    // The escape byte 0x1b must come out as '?' in the message.
    EXPECT_NE(std::string(e.what()).find("not 'A?[2J'"), std::string::npos) << e.what();
  }
}

}  // namespace
