// What a user can do to the terminal around a running program: keys of
// other terminal types, Ctrl-Z and fg, signals, the end of the input, a
// terminal type that cannot work.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "support/demo_directory.h"
#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;

class TerminalStates : public testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    demo_ = std::make_unique<jox_test::DemoDirectory>("jox-states", "test.pak");
    dir_ = demo_->Path();
    // Writes its pid, then becomes the program with the environment given.
    std::ofstream(dir_ / "jox.sh") << "echo $$ > jox.pid\nexec env \"$@\" " << JOX_BINARY << " test.pak\n";
    tmux_ = std::make_unique<TmuxSession>(80, 25, dir_);
    ASSERT_TRUE(tmux_->WaitFor("$"));
  }
  void TearDown() override {
    tmux_.reset();
    demo_.reset();
  }

  // Starts the program full screen with these variables; its pid.
  pid_t Start(const std::string& environment) {
    fs::remove(dir_ / "jox.pid");
    tmux_->Command("sh jox.sh " + environment + "; echo EXIT=$?");
    EXPECT_TRUE(tmux_->WaitFor("ESC=Quit")) << tmux_->Screen();
    pid_t pid = 0;
    std::ifstream(dir_ / "jox.pid") >> pid;
    return pid;
  }

  // The number of the highlighted entry; 0 when none shows.
  int Highlighted() const {
    const std::string line = LineContaining(tmux_->Screen(), "»");
    return line.empty() ? 0 : std::atoi(line.c_str() + line.find("»") + std::string("»").size());
  }
  bool WaitForHighlight(int number) const {
    return tmux_->WaitUntil([&](const std::string&) { return Highlighted() == number; });
  }

  // The shell has the terminal as it left it: main screen, cursor shown,
  // line editing on.
  void ExpectShellTerminal() const {
    EXPECT_EQ(tmux_->Tmux("display -p '#{alternate_on} #{cursor_flag}'"), "0 1\n");
    tmux_->Command("stty -a | grep -o .icanon");
    EXPECT_TRUE(tmux_->WaitUntil([](const std::string& s) { return s.find(" icanon") != std::string::npos; }))
        << tmux_->Screen();
    EXPECT_EQ(tmux_->Screen().find("-icanon"), std::string::npos);
  }

  std::unique_ptr<jox_test::DemoDirectory> demo_;
  fs::path dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace

// The sequences come from tmux whatever TERM says; each type's terminfo
// knows only some of them. Sizes left in the environment do not count.
TEST_F(TerminalStates, KeysWorkWhateverTermSays) {
  for (const char* term :
       {"TERM=xterm-256color", "TERM=vt100", "TERM=linux", "TERM=screen", "TERM=xterm COLUMNS=40 LINES=10"}) {
    SCOPED_TRACE(term);
    Start(term);
    tmux_->Keys("End");
    EXPECT_TRUE(WaitForHighlight(37)) << tmux_->Screen();
    tmux_->Keys("Home");
    EXPECT_TRUE(WaitForHighlight(5)) << tmux_->Screen();
    tmux_->Keys("NPage");
    EXPECT_TRUE(WaitForHighlight(15)) << tmux_->Screen();
    tmux_->Keys("PPage");
    EXPECT_TRUE(WaitForHighlight(5)) << tmux_->Screen();
    // Keys and sequences that mean nothing here leave the program running:
    // Alt+x, Ins, Del, keypad 5, Ctrl+Up, a mouse report, a bracketed paste.
    tmux_->Keys("M-x IC DC");
    tmux_->Tmux("send-keys -H 1b 5b 45 1b 5b 31 3b 35 41 1b 5b 4d 20 21 21 1b 5b 32 30 30 7e 1b 5b 32 30 31 7e");
    tmux_->Keys("Down");
    EXPECT_TRUE(WaitForHighlight(6)) << tmux_->Screen();
    tmux_->Keys("Escape");
    EXPECT_TRUE(tmux_->WaitFor("EXIT=0")) << tmux_->Screen();
  }
}

TEST_F(TerminalStates, CtrlZAndStopSignalGiveTheShellBackAndFgTakesItAgain) {
  const pid_t pid = Start("TERM=xterm-256color");
  ASSERT_GT(pid, 0);
  for (bool fromOutside : {false, true}) {
    SCOPED_TRACE(fromOutside ? "kill -TSTP" : "Ctrl-Z");
    if (fromOutside)
      kill(pid, SIGTSTP);
    else
      tmux_->Keys("C-z");
    ASSERT_TRUE(tmux_->WaitFor("Stopped")) << tmux_->Screen();
    EXPECT_EQ(tmux_->Screen().find("ESC=Quit"), std::string::npos);
    ExpectShellTerminal();
    tmux_->Type("fg");
    ASSERT_TRUE(tmux_->WaitFor("ESC=Quit")) << tmux_->Screen();
    // The whole screen is back, and cursor keys are keys again.
    EXPECT_EQ(Lines(tmux_->Screen())[0].rfind("╔═══════╤═", 0), 0u) << tmux_->Screen();
    const int before = Highlighted();
    tmux_->Keys("Down");
    EXPECT_TRUE(tmux_->WaitUntil([&](const std::string&) { return Highlighted() != before; })) << tmux_->Screen();
  }
  // The shell ran on after the first stop, so no exit code shows now.
  tmux_->Keys("Escape");
  EXPECT_TRUE(tmux_->WaitUntil([](const std::string& s) { return s.find("ESC=Quit") == std::string::npos; }));
  EXPECT_TRUE(tmux_->WaitUntil([&](const std::string&) { return kill(pid, 0) != 0; })) << "still running";
  ExpectShellTerminal();
}

TEST_F(TerminalStates, EverySignalThatEndsTheProgramGivesTheTerminalBackFirst) {
  std::vector<int> numbers = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGTERM, SIGHUP, SIGVTALRM};
#ifndef __SANITIZE_ADDRESS__
  numbers.push_back(SIGSEGV);  // a sanitizer takes faults itself
#endif
  for (int number : numbers) {
    SCOPED_TRACE(number);
    const pid_t pid = Start("TERM=xterm-256color");
    ASSERT_GT(pid, 0);
    kill(pid, number);
    ASSERT_TRUE(tmux_->WaitFor("EXIT=" + std::to_string(128 + number))) << tmux_->Screen();
    ExpectShellTerminal();
  }
}

TEST_F(TerminalStates, TheEndOfTheInputEndsLikeCtrlBreak) {
  tmux_->Command("JOX_HOST=terminal TERM=xterm-256color " + std::string(JOX_BINARY) + " test.pak < /dev/null; echo EXIT=$?");
  ASSERT_TRUE(tmux_->WaitFor("EXIT=255")) << tmux_->Screen();
  EXPECT_NE(LineContaining(tmux_->Screen(), "^C"), "") << tmux_->Screen();
  ExpectShellTerminal();
}

// With SIGHUP ignored (nohup, a parent shell's trap), a terminal that goes
// away leaves the program reading EIO: it ends at once instead of spinning.
TEST_F(TerminalStates, ATerminalThatGoesAwayEndsTheProgram) {
  fs::remove(dir_ / "jox.pid");
  tmux_->Command("(trap '' HUP; exec sh jox.sh TERM=xterm-256color)");
  ASSERT_TRUE(tmux_->WaitFor("ESC=Quit")) << tmux_->Screen();
  pid_t pid = 0;
  std::ifstream(dir_ / "jox.pid") >> pid;
  ASSERT_GT(pid, 0);
  tmux_->Tmux("kill-server");
  auto running = [pid] {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string number, name, state;
    return stat >> number >> name >> state && state != "Z";
  };
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(running()) << "still running after the terminal went away";
  if (running()) kill(pid, SIGKILL);
}

TEST_F(TerminalStates, ATerminalThatCannotPlaceTheCursorIsRefusedBeforeTheStart) {
  for (const char* term : {"TERM=dumb", "TERM=no-such-terminal", "-u TERM"}) {
    SCOPED_TRACE(term);
    tmux_->Command("env " + std::string(term) + " " + JOX_BINARY + " test.pak; echo EXIT=$?");
    ASSERT_TRUE(tmux_->WaitFor("EXIT=64")) << tmux_->Screen();
    const std::string screen = tmux_->Tmux("capture-pane -p -J");  // the message's lines joined
    EXPECT_NE(screen.find("JOX_HOST=headless"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("J∙O∙X"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("^C"), std::string::npos) << screen;
  }
}
