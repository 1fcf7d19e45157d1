/*
 * Runs a curses screen from Enter to Leave: Put writes cells into curses' buffer, with colours
 * reduced to the depth found in Enter, and Update places the cursor and refreshes, which sends
 * them out. Pair hands out colour pairs up to a limit, then starts afresh and raises the flag that
 * TakeRepaint reports. Suspend and Resume keep the same screen across a stop. The terminal type
 * checks load a terminfo entry of their own and then put the current one back.
 */
#include "hosts/terminal/terminal_screen.h"

#include <curses.h>
#include <term.h>

#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "hosts/terminal/terminal_signals.h"

namespace hosts {
namespace {

constexpr const char* kWhatToDo =
    "set TERM to the type of your terminal (for example TERM=xterm-256color), or run without a terminal "
    "with JOX_HOST=headless";

// A terminfo string capability, or empty when the terminal lacks it.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is no string capability;
  // both become empty, so results can be joined freely.
  return value == nullptr || value == reinterpret_cast<const char*>(-1) ? std::string() : std::string(value);
}

// What the fault handler sends to leave full screen.
std::string LeaveText() {
  return Capability("sgr0") + Capability("cnorm") + Capability("rmkx") + Capability("rmcup");
}

bool TerminalTypeKnown(const std::string& type) {
  TERMINAL* saved = cur_term;
  int error = 0;
  // Given an error pointer, setupterm returns ERR for an unknown type; given null, it would print
  // a message and exit the process.
  const bool known = setupterm(type.c_str(), 1, &error) == OK;
  if (known) del_curterm(cur_term);
  set_curterm(saved);
  return known;
}

ColourDepth DepthOf(int colours) {
  if (colours >= 0x1000000) return ColourDepth::Direct;
  if (colours >= 256) return ColourDepth::Palette256;
  if (colours >= 16) return ColourDepth::Basic16;
  if (colours >= 8) return ColourDepth::Basic8;
  return ColourDepth::None;
}

int Brightness(Rgb c) { return 3 * c.r + 6 * c.g + c.b; }

}  // namespace

std::string ChooseTerminalType(const std::string& term, const std::string& colorTerm) {
  if (term.find("direct") != std::string::npos || (colorTerm != "truecolor" && colorTerm != "24bit")) return term;
  // With COLORTERM=truecolor, xterm-256color becomes xterm-direct, used only if terminfo has it.
  const std::string direct = term.substr(0, term.find('-')) + "-direct";
  return TerminalTypeKnown(direct) ? direct : term;
}

void CheckTerminalType(const std::string& term) {
  if (term.empty()) throw std::invalid_argument(std::string("TERM is not set, so the terminal cannot be used: ") + kWhatToDo);
  TERMINAL* saved = cur_term;
  int error = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &error) != OK) {
    set_curterm(saved);
    throw std::invalid_argument("the terminal type '" + term + "' (TERM) is not known here: " + kWhatToDo);
  }
  // These queries read cur_term, so they must come before it is deleted.
  const bool placesCursor = !Capability("cup").empty() && tigetflag("hc") <= 0 && tigetflag("gn") <= 0;
  del_curterm(cur_term);
  set_curterm(saved);
  if (!placesCursor)
    throw std::invalid_argument("the terminal type '" + term + "' (TERM) cannot place the cursor: " + kWhatToDo);
}

CursesScreen::~CursesScreen() { Leave(); }

void CursesScreen::Enter(const std::string& type, std::FILE* out, std::FILE* in) {
  std::fflush(out);
  // Read before newterm and raw() change the mode, so that the fault handler gets the shell's own
  // settings.
  termios shellMode {};
  const bool haveMode = tcgetattr(fileno(in), &shellMode) == 0;
  // A terminal's own size, not LINES or COLUMNS left in the environment
  // (which still give the size of an output that is no terminal).
  use_tioctl(isatty(fileno(out)) ? TRUE : FALSE);
  screen_ = newterm(type.c_str(), out, in);
  if (screen_ == nullptr) throw std::runtime_error("cannot use the terminal '" + type + "'");
  set_term(screen_);
  raw();
  noecho();
  nonl();
  // Keys are read and decoded by the host itself; this only sets the
  // keypad's transmit mode, whose sequences the host knows as well.
  keypad(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  if (haveMode) SetFaultRestore(fileno(out), LeaveText(), shellMode);
  if (has_colors() && start_color() == OK) {
    depth_ = DepthOf(COLORS);
    // Pair 0 is curses' default and is not handed out; with no other pair available, drawing falls
    // back to monochrome.
    pairLimit_ = COLOR_PAIRS - 1;
  }
  if (pairLimit_ <= 0) depth_ = ColourDepth::None;
  erase();
}

void CursesScreen::Leave() {
  if (screen_ == nullptr) return;
  ClearFaultRestore();
  if (!suspended_) {
    curs_set(1);
    endwin();
  }
  delscreen(screen_);
  screen_ = nullptr;
  pairs_.clear();
  cursorState_ = -1;
  suspended_ = false;
}

void CursesScreen::Suspend() {
  if (screen_ == nullptr || suspended_) return;
  curs_set(1);
  endwin();
  suspended_ = true;
}

void CursesScreen::Resume() {
  if (screen_ == nullptr) return;
  if (suspended_) {
    // The first refresh after endwin takes the terminal again.
    suspended_ = false;
    refresh();
  } else {
    // Stopped without our knowing (SIGSTOP): the shell may have reset the mode.
    reset_prog_mode();
  }
  keypad(stdscr, TRUE);
  // Forgets the cursor shape, which may have changed during the stop, so that the next Update sets
  // it again.
  cursorState_ = -1;
  clearok(curscr, TRUE);
}

void CursesScreen::Resize(int width, int height) {
  if (screen_ == nullptr || width <= 0 || height <= 0) return;
  resize_term(height, width);
  clearok(curscr, TRUE);
}

int CursesScreen::Width() const { return COLS; }
int CursesScreen::Height() const { return LINES; }

int CursesScreen::Pair(int fg, int bg) {
  const uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(fg)) << 32 | static_cast<uint32_t>(bg);
  auto found = pairs_.find(key);
  if (found != pairs_.end()) return found->second;
  // Numbers run from 1 to the limit: with a limit of 255, the 256th distinct pair empties the
  // table and becomes pair 1.
  if (static_cast<int>(pairs_.size()) >= pairLimit_) {
    reset_color_pairs();
    pairs_.clear();
    repaint_ = true;
  }
  const int pair = static_cast<int>(pairs_.size()) + 1;
  init_extended_pair(pair, fg, bg);
  pairs_.emplace(key, pair);
  return pair;
}

void CursesScreen::Put(int x, int y, const Cell& cell) {
  attr_t attributes = cell.blink ? A_BLINK : A_NORMAL;
  int pair = 0;
  if (depth_ == ColourDepth::None) {
    // Without colour only the light-dark order survives: black on {170, 170, 170} scores 0 against
    // 1700, so it is reversed.
    if (Brightness(cell.bg) > Brightness(cell.fg)) attributes |= A_REVERSE;
  } else {
    int fg = TerminalColour(cell.fg, depth_);
    int bg = TerminalColour(cell.bg, depth_);
    if (depth_ == ColourDepth::Basic8) {
      // Bright foregrounds become bold, so 12 turns into 4 with A_BOLD; bright backgrounds just
      // take their darker colour.
      if (fg >= 8) fg -= 8, attributes |= A_BOLD;
      if (bg >= 8) bg -= 8;
    }
    pair = Pair(fg, bg);
  }
  const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
  cchar_t c;
  // The pair goes in by pointer, an ncurses extension for numbers beyond a short; the short
  // argument is then ignored.
  setcchar(&c, text, attributes, 0, &pair);
  mvadd_wch(y, x, &c);
}

void CursesScreen::Update(const CellGrid& grid) {
  const bool shown = grid.cursorColumn >= 0 && grid.cursorColumn < COLS && grid.cursorRow < LINES;
  const int state = !shown ? 0 : grid.tallCursor ? 2 : 1;
  if (state != cursorState_) {
    // Not every terminal has a block cursor: fall back to the normal one.
    if (curs_set(state) == ERR && state == 2) curs_set(1);
    // Keeps the requested state even after the fallback, so an unsupported block cursor is not
    // tried again on each update.
    cursorState_ = state;
  }
  // Must follow the Puts, since each moves curses' cursor; with leaveok off, refresh leaves the
  // real cursor here.
  if (shown) move(grid.cursorRow, grid.cursorColumn);
  refresh();
}

bool CursesScreen::TakeRepaint() {
  const bool repaint = repaint_;
  repaint_ = false;
  return repaint;
}

void CursesScreen::RepaintAll() { clearok(curscr, TRUE); }

}  // namespace hosts
