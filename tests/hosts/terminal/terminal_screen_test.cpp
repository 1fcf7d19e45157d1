/*
 * Checks which terminal type is chosen: an offer of "truecolor" or "24bit" turns a -256color name
 * into its -direct one, and otherwise the name stays.
 */
#include <gtest/gtest.h>

#include "hosts/terminal/terminal_screen.h"

TEST(ChooseTerminalType, TakesTheDirectEntryOnlyWhenTrueColourIsOffered) {
  EXPECT_EQ(hosts::ChooseTerminalType("xterm-256color", "truecolor"), "xterm-direct");
  EXPECT_EQ(hosts::ChooseTerminalType("tmux-256color", "24bit"), "tmux-direct");
  EXPECT_EQ(hosts::ChooseTerminalType("xterm-256color", ""), "xterm-256color");
  EXPECT_EQ(hosts::ChooseTerminalType("xterm-direct", "truecolor"), "xterm-direct");
  EXPECT_EQ(hosts::ChooseTerminalType("nosuchterminal-x", "truecolor"), "nosuchterminal-x");
}
