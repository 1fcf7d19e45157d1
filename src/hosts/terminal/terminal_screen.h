// The full-screen session on the terminal through ncursesw: entering and
// leaving the alternate screen, colour pairs, cells out, keys in. Only the
// host thread uses it.
#pragma once
#include <cstdio>
#include <string>
#include <unordered_map>

#include "hosts/terminal/terminal_diff.h"

struct screen;

namespace hosts {

// The terminfo entry to use: a "-direct" entry (24-bit colour) when
// COLORTERM says the terminal has it and such an entry exists, else TERM.
std::string ChooseTerminalType(const std::string& term, const std::string& colorTerm);
// Throws std::invalid_argument, saying what to do, when `term` is empty,
// has no terminfo entry or cannot place the cursor (dumb, hard copy).
void CheckTerminalType(const std::string& term);

class CursesScreen final : public CellSink {
 public:
  CursesScreen() = default;
  ~CursesScreen() override;
  CursesScreen(const CursesScreen&) = delete;
  CursesScreen& operator=(const CursesScreen&) = delete;

  // Takes over the terminal on `out`/`in` as `type`. Throws
  // std::runtime_error when the terminal cannot be used.
  void Enter(const std::string& type, std::FILE* out, std::FILE* in);
  // Gives the shell's screen back; safe to call twice.
  void Leave();
  bool Active() const { return screen_ != nullptr; }
  // The shell's screen back for a while (the process is about to stop).
  void Suspend();
  // Full screen again after a stop, whoever stopped us; the caller sends
  // every cell again.
  void Resume();
  // The terminal's size changed.
  void Resize(int width, int height);

  ColourDepth Depth() const { return depth_; }
  int Width() const;
  int Height() const;

  void Put(int x, int y, const Cell& cell) override;
  // Moves or hides the cursor and sends everything put since the last call.
  void Update(const CellGrid& grid);
  // The pair table ran full and was emptied: the caller must send every cell again.
  bool TakeRepaint();
  // Forces the next update to repaint the whole terminal (after a resize).
  void RepaintAll();

 private:
  int Pair(int fg, int bg);

  screen* screen_ = nullptr;
  ColourDepth depth_ = ColourDepth::None;
  std::unordered_map<uint64_t, int> pairs_;
  int pairLimit_ = 0;
  bool repaint_ = false;
  int cursorState_ = -1;
  bool suspended_ = false;
};

}  // namespace hosts
