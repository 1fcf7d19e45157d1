/*
 * Pins down how a run ends through the platform layer: by a run-time error, a failed I/O check, a
 * plain halt or a break. Each way throws machine::ProgramEnd, and the tests read the exit code and
 * report from it. The error text carries an address derived from the call site, so where a call
 * stands in this file matters.
 */
#include "platform/runtime.h"

#include <gtest/gtest.h>

#include <source_location>
#include <string>
#include <string_view>

#include "machine/program_end.h"
#include "platform/attached_machine.h"
#include "platform/bios.h"

namespace {

bool IsUpperHex(std::string_view digits) {
  for (char c : digits)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  return true;
}

// The default argument is evaluated where TextHere is called, so the address belongs to the test's
// line and not to this body.
std::string TextHere(uint16_t code, std::source_location where = std::source_location::current()) {
  return platform::RunErrorText(code, where);
}

TEST(RunErrorText, FourUpperCaseHexDigitsEach) {
  const uint16_t codes[] = {2, 100, 101, 203};
  for (uint16_t code : codes) {
    const std::string text = TextHere(code);
    const std::string lead = "Runtime error " + std::to_string(code) + " at ";
    // Ten characters follow the lead: four digits, a colon, four digits and a full stop.
    ASSERT_EQ(text.size(), lead.size() + 10) << text;
    EXPECT_EQ(text.substr(0, lead.size()), lead);
    const std::string_view address = std::string_view(text).substr(lead.size());
    EXPECT_TRUE(IsUpperHex(address.substr(0, 4))) << text;
    EXPECT_EQ(address[4], ':') << text;
    EXPECT_TRUE(IsUpperHex(address.substr(5, 4))) << text;
    EXPECT_EQ(address[9], '.') << text;
  }
}

TEST(RunErrorText, StableForOneCallSiteDistinctForAnother) {
  std::string first[2];
  // One call in a loop gives two texts from a single call site.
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
    // Both calls share a line: the reports match only if their addresses do, and the test above
    // expects another line to give another address.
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
