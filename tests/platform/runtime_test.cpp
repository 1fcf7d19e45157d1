#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <regex>
#include <source_location>
#include <string>

#include "machine/program_end.h"
#include "platform/attached_machine.h"
#include "platform/bios.h"

namespace {

std::string TextHere(uint16_t code, std::source_location where = std::source_location::current()) {
  return platform::RunErrorText(code, where);
}

TEST(RunErrorText, FourUpperCaseHexDigitsEach) {
  const std::regex format(R"(Runtime error (\d+) at [0-9A-F]{4}:([0-9A-F]{4})\.)");
  const uint16_t codes[] = {2, 100, 101, 203};
  for (uint16_t code : codes) {
    const std::string text = TextHere(code);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(text, match, format)) << text;
    EXPECT_EQ(match[1].str(), std::to_string(code));
  }
}

TEST(RunErrorText, StableForOneCallSiteDistinctForAnother) {
  std::string first[2];
  for (std::string& text : first) text = TextHere(100);
  const std::string other = TextHere(100);
  EXPECT_EQ(first[0], first[1]);
  EXPECT_NE(first[0], other);
  // Same file: same segment, another offset.
  EXPECT_EQ(first[0].substr(0, 25), other.substr(0, 25));
}

TEST(RunError, EndsWithTheCodeAndTheReport) {
  AttachedMachine pc;
  std::string expected;
  try {
    expected = TextHere(101); platform::RunError(101);
  } catch (const machine::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 101);
    EXPECT_EQ(end.report, expected);
    return;
  }
  ADD_FAILURE() << "RunError returned";
}

TEST(IoCheck, PassesZeroAndEndsOnAnError) {
  AttachedMachine pc;
  EXPECT_NO_THROW(platform::IoCheck(0));
  try {
    platform::IoCheck(5);
    ADD_FAILURE() << "IoCheck(5) returned";
  } catch (const machine::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 5);
    EXPECT_TRUE(end.report.starts_with("Runtime error 5 at ")) << end.report;
  }
}

TEST(Halt, EndsWithTheExitCodeAndNoReport) {
  AttachedMachine pc;
  try {
    platform::Halt(3);
  } catch (const machine::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 3);
    EXPECT_EQ(end.report, "");
  }
}

TEST(HaltOnBreak, ShowsCaretCOnceTheScreenWasTaken) {
  for (bool modeSet : {false, true}) {
    AttachedMachine pc;
    if (modeSet) platform::BiosSetVideoMode(0x03);
    try {
      platform::HaltOnBreak();
    } catch (const machine::ProgramEnd& end) {
      EXPECT_EQ(end.exitCode, 255);
      EXPECT_EQ(end.report, modeSet ? "^C" : "");
    }
  }
}

}  // namespace
