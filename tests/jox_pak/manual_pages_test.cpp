// The manual pages as man shows them agree with what the programs say of
// themselves in --help.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "pak_fixture.h"

namespace {

// The page rendered as plain text, each line with its blanks folded to one
// and trimmed (wide and unhyphenated, so no phrase is cut); empty when groff
// is not installed.
std::vector<std::string> RenderedLines(const std::string& page) {
  const auto run = jox_test::RunShell("command -v groff >/dev/null && groff -man -Tutf8 -P-cbou -rLL=200n -rHY=0 " +
                                      jox_test::ShellQuote(std::string(JOX_SOURCE_DIR) + "/doc/" + page) +
                                      " 2>/dev/null");
  std::vector<std::string> lines;
  std::istringstream in(run.out);
  for (std::string line; std::getline(in, line);) {
    std::string folded;
    for (const char c : line) {
      if (c == ' ' || c == '\t') {
        if (!folded.empty() && folded.back() != ' ') folded += ' ';
      } else {
        folded += c;
      }
    }
    while (!folded.empty() && folded.back() == ' ') folded.pop_back();
    lines.push_back(folded);
  }
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  for (const auto& line : lines)
    if (line == wanted) return true;
  return false;
}

// The help's lines "  VERB PACK ...   what it does": the synopsis before the
// run of blanks.
std::vector<std::string> HelpVerbSynopses(const std::string& help) {
  std::vector<std::string> synopses;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("  ", 0) != 0 || line.find(" PACK") == std::string::npos || line[2] == ' ') continue;
    const std::string text = line.substr(2);
    synopses.push_back(text.substr(0, text.find("   ")));
  }
  return synopses;
}

TEST(ManualPages, JoxPakNamesEveryVerbAsItsHelpDoes) {
  const auto page = RenderedLines("jox-pak.1");
  if (page.empty()) GTEST_SKIP() << "groff is not installed";
  const auto help = jox_test::RunShell(jox_test::kJoxPak + " --help");
  const auto synopses = HelpVerbSynopses(help.out);
  ASSERT_GE(synopses.size(), 10u) << help.out;
  for (const auto& synopsis : synopses) EXPECT_TRUE(HasLine(page, synopsis)) << synopsis;
}

TEST(ManualPages, JoxShowsTheUsageOfHelpAndEachExitCode) {
  const auto page = RenderedLines("jox.1");
  if (page.empty()) GTEST_SKIP() << "groff is not installed";
  const auto help = jox_test::RunShell(jox_test::ShellQuote(JOX_BINARY) + " --help");
  ASSERT_EQ(help.exitCode, 0);
  EXPECT_TRUE(HasLine(page, "jox PACK"));
  EXPECT_TRUE(HasLine(page, "jox --help | --version"));
  std::string exitStatus;
  bool inside = false;
  for (const auto& line : page) {
    if (line == "EXIT STATUS" || line == "FILES") inside = line == "EXIT STATUS";
    else if (inside) exitStatus += line + " ";
  }
  for (const char* said : {"0 normal end", "1 no argument", "2 pack file missing", "3 not a pack", "4 more than 950",
                           "64 a bad", "74 an output", "255 after Ctrl-Break", "damaged jox file", "desktop"})
    EXPECT_NE(exitStatus.find(said), std::string::npos) << said << " in: " << exitStatus;
  // Every code the help lists is in the page too.
  std::istringstream codes(help.out.substr(help.out.find("Exit codes:")));
  for (std::string line; std::getline(codes, line);) {
    const size_t digits = line.find_first_not_of(' ');
    if (digits == std::string::npos || digits != 2 || !isdigit(static_cast<unsigned char>(line[2]))) continue;
    const std::string code = line.substr(2, line.find(' ', 2) - 2);
    EXPECT_NE(exitStatus.find(code + " "), std::string::npos) << "exit code " << code;
  }
}

}  // namespace
