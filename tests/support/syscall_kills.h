// A command killed (SIGKILL) at each of its system calls in turn, through
// strace's fault injection: the n-th call of one kind never runs, the
// process dies there. The positions are those of one complete run.
#pragma once
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/shell.h"

namespace jox_test {

// Whether strace can trace here (it is missing, or a container forbids
// ptrace).
inline bool StraceWorks() { return RunShell("strace -f -o /dev/null true 2>/dev/null").exitCode == 0; }

// Every system call of one complete run of `command` (run by the shell in
// `dir`) as its kind and its number among the calls of that kind, threads
// included.
inline std::vector<std::pair<std::string, int>> SyscallPositions(const std::string& dir, const std::string& command) {
  const std::string log = dir + "/.strace.log";
  RunShell("cd " + ShellQuote(dir) + " && strace -f -qq -o " + ShellQuote(log) + " " + command + " >/dev/null 2>&1");
  std::ifstream in(log);
  const std::regex call(R"(^\d+\s+([a-z0-9_]+)\()");
  std::map<std::string, int> counts;
  std::vector<std::pair<std::string, int>> positions;
  for (std::string line; std::getline(in, line);) {
    std::smatch match;
    if (std::regex_search(line, match, call) && match[1] != "exit_group" && match[1] != "execve")
      positions.emplace_back(match[1], ++counts[match[1]]);
  }
  std::remove(log.c_str());
  return positions;
}

// `command` run in `dir`, killed as it makes the n-th call of `kind`; true
// when it was killed there (false: it ended before).
inline bool KilledAt(const std::string& dir, const std::string& command, const std::string& kind, int n) {
  const ShellRun run = RunShell("cd " + ShellQuote(dir) + " && strace -f -qq -o /dev/null -e inject=" + kind +
                                ":signal=KILL:when=" + std::to_string(n) + " " + command + " >/dev/null 2>&1");
  return run.exitCode == 128 + 9;
}

}  // namespace jox_test
