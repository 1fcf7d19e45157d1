// The real program in a real terminal: tmux runs a shell in a detached
// session, the test types into it and reads the pane back with its colours.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/demo_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

// The colours of the main screen's default palette as 24-bit SGR codes.
constexpr const char* kYellowText = "38;2;255;255;85";
constexpr const char* kCyanBack = "48;2;0;170;170";
constexpr const char* kRedBack = "48;2;170;0;0";

}  // namespace

TEST(TerminalHost, RunsFullScreenInARealTerminalAndGivesTheShellBack) {
  if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
  const jox_test::DemoDirectory demo("jox-e2e", "test.pak");
  const fs::path dir = demo.Path();
  const std::string jox = std::string("TERM=tmux-256color COLORTERM=truecolor ") + JOX_BINARY;
  TmuxSession tmux(80, 25, dir);
  ASSERT_TRUE(tmux.WaitFor("$"));

  // Start-up report as plain lines, then the main screen full screen.
  tmux.Type("printf 'SHELL-BEFORE\\n'; " + jox + " test.pak; echo EXIT=$?");
  ASSERT_TRUE(tmux.WaitFor("ESC=Quit")) << tmux.Screen();
  std::vector<std::string> rows = Lines(tmux.Screen());
  ASSERT_GE(rows.size(), 25u);
  EXPECT_EQ(rows[0].rfind("╔═══════╤═", 0), 0u) << rows[0];
  EXPECT_NE(rows[1].find("║ J∙O∙X │"), std::string::npos) << rows[1];
  EXPECT_NE(rows[1].find("v1.1║"), std::string::npos) << rows[1];
  EXPECT_NE(rows[4].find("Name"), std::string::npos);
  EXPECT_EQ(rows[9].rfind(" »  5. ", 0), 0u) << rows[9];
  EXPECT_EQ(tmux.Screen().find("SHELL-BEFORE"), std::string::npos);  // the alternate screen
  const std::string coloured = tmux.ColouredScreen();
  const std::string header = Lines(coloured)[0];
  EXPECT_NE(header.find(kYellowText), std::string::npos) << header;
  EXPECT_NE(header.find(kCyanBack), std::string::npos) << header;
  const std::string highlight = LineContaining(coloured, "»");
  EXPECT_NE(highlight.find(kRedBack), std::string::npos) << highlight;
  EXPECT_NE(highlight.find(kYellowText), std::string::npos) << highlight;

  // A key reaches the browser: the list scrolls under the highlight.
  tmux.Keys("Down");
  EXPECT_TRUE(tmux.WaitUntil([](const std::string& s) { return Lines(s).size() > 9 && Lines(s)[9].rfind(" »  6. ", 0) == 0; }))
      << tmux.Screen();

  // A larger terminal centres the screen; a smaller one shows the notice.
  tmux.Resize(120, 40);
  EXPECT_TRUE(tmux.WaitUntil([](const std::string& s) {
    const std::vector<std::string> l = Lines(s);
    return l.size() > 7 && l[7].rfind(std::string(20, ' ') + "╔═══════╤", 0) == 0;
  })) << tmux.Screen();
  tmux.Resize(60, 20);
  EXPECT_TRUE(tmux.WaitFor("needs 80 x 25")) << tmux.Screen();
  tmux.Resize(80, 25);
  EXPECT_TRUE(tmux.WaitFor("ESC=Quit")) << tmux.Screen();

  // Esc ends the program; the shell's screen is back with the report on it.
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Screen();
  std::string screen = tmux.Screen();
  EXPECT_NE(screen.find("SHELL-BEFORE"), std::string::npos) << screen;
  EXPECT_NE(screen.find("J∙O∙X v1.1 ─"), std::string::npos) << screen;
  EXPECT_NE(screen.find(" ■ Reading/Init Pack"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("ESC=Quit"), std::string::npos) << screen;

  // Ctrl-C is Ctrl-Break: the program ends with ^C and 255.
  tmux.Command("" + jox + " test.pak; echo EXIT=$?");
  ASSERT_TRUE(tmux.WaitFor("ESC=Quit")) << tmux.Screen();
  tmux.Keys("C-c");
  ASSERT_TRUE(tmux.WaitFor("EXIT=255")) << tmux.Screen();
  screen = tmux.Screen();
  EXPECT_NE(LineContaining(screen, "^C"), "") << screen;
  EXPECT_EQ(screen.find("ESC=Quit"), std::string::npos) << screen;

  // SIGTERM: the terminal is given back before the program ends.
  std::ofstream(dir / "term.sh") << "echo $$ > jox.pid\nexec env " << jox << " test.pak\n";
  tmux.Command("sh term.sh; echo EXIT=$?");
  ASSERT_TRUE(tmux.WaitFor("ESC=Quit")) << tmux.Screen();
  pid_t pid = 0;
  std::ifstream(dir / "jox.pid") >> pid;
  ASSERT_GT(pid, 0);
  kill(pid, SIGTERM);
  ASSERT_TRUE(tmux.WaitFor("EXIT=143")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("ESC=Quit"), std::string::npos) << tmux.Screen();

  // Without an argument nothing goes full screen: plain lines and exit code 1.
  tmux.Command("" + jox + "; echo EXIT=$?");
  ASSERT_TRUE(tmux.WaitFor("EXIT=1")) << tmux.Screen();
  screen = tmux.Screen();
  EXPECT_NE(screen.find("Syntax incorrect:"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Exiting on code 1"), std::string::npos) << screen;
}
