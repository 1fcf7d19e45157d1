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

double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string field;
  // utime and stime are fields 14 and 15; the name in field 2 has no blanks here.
  for (int i = 1; i <= 13; ++i) stat >> field;
  long user = 0, system = 0;
  stat >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Reads what the program writes to the pty until `text` shows or time runs out.
bool ReadUntil(int master, const std::string& text, std::chrono::seconds limit) {
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
    if (seen.find(text) != std::string::npos) return true;
  }
  return false;
}

void IdleCpuWhileTheBrowserWaits(benchmark::State& state) {
  const fs::path pack = fs::path(JOX_BUILD_DIR) / "demo" / "demo.pak";
  const fs::path dir = fs::temp_directory_path() / ("jox-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy_file(pack, dir / "idle.pak", fs::copy_options::overwrite_existing);
  fs::permissions(dir / "idle.pak", fs::perms::owner_read | fs::perms::owner_write);
  for (auto _ : state) {
    winsize size{25, 80, 0, 0};
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm-256color", 1);
      execl(JOX_BINARY, JOX_BINARY, "idle.pak", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (!ReadUntil(master, "ESC=Quit", std::chrono::seconds(10))) {
      state.SkipWithError("the main screen did not appear");
    } else {
      // Let the program settle into its key wait, then watch it for 10 s.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      const double before = CpuSeconds(pid);
      std::this_thread::sleep_for(std::chrono::seconds(10));
      state.counters["cpu_seconds"] = CpuSeconds(pid) - before;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
  }
  fs::remove_all(dir);
}

BENCHMARK(IdleCpuWhileTheBrowserWaits)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
