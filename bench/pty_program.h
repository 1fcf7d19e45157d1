// The real program started in a pseudo-terminal of a given size, for
// measuring what the terminal host sends and the CPU it takes.
#pragma once
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

struct PtyProgram {
  pid_t pid = -1;
  int master = -1;

  // Runs `jox pack` in dir on a terminal of columns x lines as TERM (and
  // COLORTERM when not empty).
  PtyProgram(const std::filesystem::path& dir, const std::string& pack, int columns, int lines, const char* term,
             const char* colorTerm = "") {
    winsize size{static_cast<unsigned short>(lines), static_cast<unsigned short>(columns), 0, 0};
    pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid == 0) {
      if (chdir(dir.c_str()) != 0) _exit(127);
      setenv("TERM", term, 1);
      if (*colorTerm != '\0') setenv("COLORTERM", colorTerm, 1);
      execl(JOX_BINARY, JOX_BINARY, pack.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~PtyProgram() {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    close(master);
  }
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // User and system CPU seconds of the program so far.
  double CpuSeconds() const {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    // utime and stime are fields 14 and 15; the name in field 2 has no blanks here.
    for (int i = 1; i <= 13; ++i) stat >> field;
    long user = 0, system = 0;
    stat >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Reads what the program writes until `text` shows or time runs out.
  bool ReadUntil(const std::string& text, std::chrono::seconds limit) const {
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

  // Reads everything the program writes for this long; returns the byte count.
  long ReadFor(std::chrono::milliseconds span) const {
    long bytes = 0;
    const auto deadline = std::chrono::steady_clock::now() + span;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < deadline) {
      const ssize_t n = read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes += n;
    }
    return bytes;
  }
};
