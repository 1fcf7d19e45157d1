// Thrown on the CPU thread when the running program ends (exit code, and the
// line the DOS runtime prints on the way out, if any). Only the launcher and
// tests catch it; program code never does.
#pragma once
#include <string>

namespace machine {

// What DOS writes when Ctrl-Break ends a program.
inline constexpr const char kBreakReport[] = "^C";

struct ProgramEnd {
  int exitCode = 0;
  std::string report;  // e.g. "Runtime error 100 at 1A2B:0042." or empty
};

}  // namespace machine
