/*
 * Checks that ParseCommandLine sorts jox-pak's arguments into a verb, options and operands, and
 * refuses those it cannot take with a usage failure, without touching a pack.
 */
#include "jox_pak/command_line.h"

#include <gtest/gtest.h>

#include "paklib/failure.h"

namespace {

using jox_pak::ParseCommandLine;

TEST(ParseCommandLine, TakesVerbsAliasesOptionsAndOperands) {
  // The alias x comes out as extract, options may stand before or after operands, and behind -- an
  // argument that starts with a dash is an operand.
  const auto line = ParseCommandLine({"-v", "x", "a.pak", "-C", "out", "--flat", "maps/", "--", "-odd"});
  EXPECT_EQ(line.verb, "extract");
  EXPECT_EQ(line.verbosity, jox_pak::Verbosity::Verbose);
  EXPECT_EQ(line.directory, "out");
  EXPECT_TRUE(line.flat);
  EXPECT_EQ(line.operands, (std::vector<std::string>{"a.pak", "maps/", "-odd"}));

  EXPECT_EQ(ParseCommandLine({"add", "a.pak", "-Cdir", "f", "--as=g"}).directory, "dir");
  EXPECT_EQ(ParseCommandLine({"add", "a.pak", "f", "--as", "g"}).as, "g");
  // A lone dash is a value here, not an option.
  EXPECT_EQ(ParseCommandLine({"create", "a.pak", "--from", "-"}).from, "-");
  EXPECT_EQ(ParseCommandLine({"create", "a.pak", "--directory=d", "f"}).directory, "d");
  EXPECT_TRUE(ParseCommandLine({"list", "--json", "a.pak", "-q"}).json);
  EXPECT_TRUE(ParseCommandLine({"rm", "--help"}).help);
  EXPECT_EQ(ParseCommandLine({"rm", "--help"}).verb, "remove");
  EXPECT_TRUE(ParseCommandLine({"--version"}).version);
}

TEST(ParseCommandLine, RefusesWhatItCannotTake) {
  const std::vector<std::vector<std::string>> refused = {
      {"unpack", "a.pak"},              // no such verb
      {"list", "a.pak", "--flat"},      // an option of another verb
      {"extract", "a.pak", "-C"},       // no value
      {"--json", "list", "a.pak"},      // a verb's option before the verb
      {"list", "--colour", "a.pak"},    // no such option
  };
  for (const auto& arguments : refused) {
    try {
      ParseCommandLine(arguments);
      // Reached when nothing was thrown. An exception of another type is not caught here and fails
      // the test as well.
      ADD_FAILURE() << arguments[0] << " " << arguments[1] << " was taken";
    } catch (const paklib::Failure& failure) {
      EXPECT_EQ(failure.Code(), paklib::ExitCode::Usage) << failure.what();
    }
  }
}

}  // namespace
