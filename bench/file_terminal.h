// ncursesw drawing into a file as a terminal of the given size and type, to
// count the bytes a frame costs without a terminal at the other end.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hosts/terminal/terminal_draw.h"

struct FileTerminal {
  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  hosts::CursesScreen screen;
  hosts::CellGrid shown;

  explicit FileTerminal(const char* type, int columns = 80, int lines = 25) {
    setenv("LINES", std::to_string(lines).c_str(), 1);
    setenv("COLUMNS", std::to_string(columns).c_str(), 1);
    screen.Enter(type, out, in);
  }
  ~FileTerminal() {
    screen.Leave();
    std::fclose(out);
    std::fclose(in);
  }
  FileTerminal(const FileTerminal&) = delete;
  FileTerminal& operator=(const FileTerminal&) = delete;

  // Bytes written for showing `frame` over what is shown now, the way the
  // terminal host draws it.
  long Show(const machine::Frame& frame) {
    std::fflush(out);
    const long before = std::ftell(out);
    hosts::DrawFrame(screen, shown, frame);
    std::fflush(out);
    return std::ftell(out) - before;
  }
};
