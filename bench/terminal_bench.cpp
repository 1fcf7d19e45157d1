// What the terminal host costs: bytes sent to the terminal for one list
// scroll and for a whole repaint (through ncurses into a file), and the CPU
// time the real program uses while the browser waits for a key in a pty.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "file_terminal.h"
#include "machine/vga.h"
#include "pty_program.h"
#include "support/demo_directory.h"

namespace {

namespace fs = std::filesystem;

void Put(machine::Frame& f, int column, int row, const std::string& text, uint8_t attribute) {
  for (size_t i = 0; i < text.size() && column + i < 80; ++i) {
    f.text[static_cast<size_t>(160 * row) + 2 * (column + i)] = static_cast<uint8_t>(text[i]);
    f.text[static_cast<size_t>(160 * row) + 2 * (column + i) + 1] = attribute;
  }
}

// A main screen in the VGA's start-up colours: header, a list starting at
// entry `top` with the fifth row highlighted, the menu.
machine::Frame MainScreen(int top) {
  machine::Vga vga;
  vga.SetMode(0x03);
  machine::Frame f;
  vga.CopyTo(f);
  f.modeSet = true;
  for (int row = 0; row < 25; ++row) Put(f, 0, row, std::string(80, ' '), 0x1F);
  for (int row = 0; row < 3; ++row) Put(f, 0, row, std::string(80, '\xCD'), 0x3E);
  Put(f, 0, 4, "  Name                                                      Size    Type        ", 0x3F);
  for (int i = 0; i < 10; ++i) {
    const int entry = top + i;
    char line[128];  // room for any int, so GCC sees no truncation
    std::snprintf(line, sizeof line, "  %3d. maps/e%dm%d.bsp%*s%8d  MAP LEVEL", entry, entry / 8, entry % 8, 36, "",
                  1000 * entry + 17);
    Put(f, 0, 5 + i, line, i == 4 ? 0x4E : 0x1F);
  }
  for (int row = 15; row < 24; ++row) Put(f, 1, row, std::string(78, ' '), 0x0E);
  Put(f, 11, 16, "F1:EXTRACT  F2:EXTRACT ALL  F3:REMOVE FILE  F4:INSERT FILE", 0x0C);
  Put(f, 36, 20, "ESC=Quit", 0x0E);
  f.cursorStart = 0x20;
  return f;
}

void BytesForOneScroll(benchmark::State& state, const char* type) {
  FileTerminal terminal(type);
  const machine::Frame first = MainScreen(1), scrolled = MainScreen(2);
  long bytes = 0;
  bool down = true;
  terminal.Show(first);
  for (auto _ : state) {
    bytes = terminal.Show(down ? scrolled : first);
    down = !down;
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BytesForFullRedraw(benchmark::State& state, const char* type) {
  FileTerminal terminal(type);
  const machine::Frame frame = MainScreen(1);
  long bytes = 0;
  for (auto _ : state) {
    terminal.shown = hosts::CellGrid();
    terminal.screen.RepaintAll();
    bytes = terminal.Show(frame);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(BytesForOneScroll, Direct, "xterm-direct");
BENCHMARK_CAPTURE(BytesForOneScroll, Palette256, "xterm-256color");
BENCHMARK_CAPTURE(BytesForFullRedraw, Direct, "xterm-direct");
BENCHMARK_CAPTURE(BytesForFullRedraw, Palette256, "xterm-256color");

void IdleCpuWhileTheBrowserWaits(benchmark::State& state) {
  const jox_test::DemoDirectory demo("jox-bench", "demo.pak");
  const fs::path dir = demo.Path();
  for (auto _ : state) {
    PtyProgram jox(dir, "demo.pak", 80, 25, "xterm-256color");
    if (!jox.ReadUntil("ESC=Quit", std::chrono::seconds(10))) {
      state.SkipWithError("the main screen did not appear");
    } else {
      // Let the program settle into its key wait, then watch it for 10 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const double before = jox.CpuSeconds();
      std::this_thread::sleep_for(std::chrono::seconds(10));
      state.counters["cpu_seconds"] = jox.CpuSeconds() - before;
    }
  }
}

BENCHMARK(IdleCpuWhileTheBrowserWaits)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
