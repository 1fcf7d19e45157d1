// Commands run by the shell, for tests and benchmarks that start the real
// programs as a user's script would.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace jox_test {

// `text` as one shell word, whatever it holds.
inline std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

struct ShellRun {
  int exitCode = -1;  // -1: the shell did not exit normally, or did not start
  std::string out;    // what the command wrote to standard output
};

// Runs `command` with /bin/sh and reads all it writes to standard output.
inline ShellRun RunShell(const std::string& command) {
  ShellRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace jox_test
