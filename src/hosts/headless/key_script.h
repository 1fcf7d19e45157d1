// The headless keyboard script (JOX_KEYS): tokens separated by blanks.
//   F1 .. F12, Up, Down, Left, Right, PgUp, PgDn, Home, End, Ins, Del, Esc,
//   Enter, Backspace, Tab, Space, CtrlBreak   named keys
//   y  N  .  7                               one printable character
//   "text"  'text'                            each character in turn
//   +N                                        N ms of machine time pass first
//   !KEY                                      typed ahead: goes in right after
//                                             the previous key, unasked
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

struct ScriptedKey {
  uint16_t keystroke = 0;
  bool ctrlBreak = false;
  bool typedAhead = false;
  uint64_t delayMs = 0;  // machine time to let pass before it is pressed
  std::string name;      // as the snapshot names it
};

// Throws std::invalid_argument naming the first token it cannot read.
std::vector<ScriptedKey> ParseKeyScript(std::string_view script);

}  // namespace hosts
