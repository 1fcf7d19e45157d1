// A terminal is never the pack: create - does not write one to it, and a
// verb reading - does not wait for one to be typed.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pak_fixture.h"

namespace {

struct TerminalRun {
  int exitCode = -1;
  std::string shown;  // all the terminal received
};

// jox-pak ARGS in `dir` with standard input, output and error on one
// pseudo-terminal.
TerminalRun OnATerminal(const std::string& dir, const std::vector<std::string>& args) {
  TerminalRun run;
  int master = -1;
  const pid_t child = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return run;
  if (child == 0) {
    std::vector<char*> argv{const_cast<char*>("jox-pak")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (::chdir(dir.c_str()) == 0) ::execv(jox_test::kJoxPak.c_str(), argv.data());
    ::_exit(127);
  }
  char buffer[4096];
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) run.shown.append(buffer, static_cast<size_t>(n));
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(master);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(TerminalPack, IsRefusedInWordsBothWays) {
  jox_test::ScratchDirectory dir;
  dir.Put("a.txt", "a");
  struct Case {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"create", "-", "a.txt"}, "jox-pak: create: standard output is a terminal; send the pack to a file or a pipe\r\n"},
      {{"list", "-"}, "jox-pak: list: standard input is a terminal; send a pack into it or name a file\r\n"},
      {{"cat", "-", "a.txt"}, "jox-pak: cat: standard input is a terminal; send a pack into it or name a file\r\n"},
  };
  for (const Case& c : cases) {
    const TerminalRun run = OnATerminal(dir.Path(), c.args);
    EXPECT_EQ(run.exitCode, 2) << c.args[0];
    EXPECT_EQ(run.shown, c.said) << c.args[0];
  }
}

}  // namespace
