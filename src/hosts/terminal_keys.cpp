/*
 * Turns one curses key result into a KeyEvent and holds keystrokes until the machine's keyboard
 * accepts them. DecodeKey finds function keys in a table of names that NamedKey converts, and
 * passes characters through CP437. PendingKeys keeps its queue under one mutex; Press appends
 * before it drains, so a new keystroke cannot overtake a waiting one.
 */
#include "hosts/terminal_keys.h"

#include <curses.h>

#include <string_view>

#include "hosts/keys.h"
#include "machine/cp437.h"

namespace hosts {
namespace {

struct CursesKey {
  int code;
  std::string_view name;
};

constexpr CursesKey kCursesKeys[] = {
    {KEY_UP, "Up"},       {KEY_DOWN, "Down"},  {KEY_LEFT, "Left"},   {KEY_RIGHT, "Right"},
    {KEY_PPAGE, "PgUp"},  {KEY_NPAGE, "PgDn"}, {KEY_HOME, "Home"},   {KEY_END, "End"},
    {KEY_IC, "Ins"},      {KEY_DC, "Del"},     {KEY_ENTER, "Enter"}, {KEY_BACKSPACE, "Backspace"},
    {KEY_A1, "Home"},     {KEY_A3, "PgUp"},    {KEY_C1, "End"},      {KEY_C3, "PgDn"},
    {KEY_F(1), "F1"},     {KEY_F(2), "F2"},    {KEY_F(3), "F3"},     {KEY_F(4), "F4"},
    {KEY_F(5), "F5"},     {KEY_F(6), "F6"},    {KEY_F(7), "F7"},     {KEY_F(8), "F8"},
    {KEY_F(9), "F9"},     {KEY_F(10), "F10"},  {KEY_F(11), "F11"},   {KEY_F(12), "F12"},
};

constexpr uint32_t kCtrlC = 3;
constexpr uint32_t kDelete = 127;

KeyEvent Keystroke(uint16_t keystroke) { return {KeyEvent::Kind::Keystroke, keystroke}; }

}  // namespace

KeyEvent DecodeKey(bool functionKey, uint32_t code) {
  if (functionKey) {
    if (code == static_cast<uint32_t>(KEY_RESIZE)) return {KeyEvent::Kind::Resize, 0};
    // The result is dereferenced unchecked, so a name added to the table must be one that NamedKey
    // knows. A code that is not listed gives None.
    for (const CursesKey& k : kCursesKeys)
      if (static_cast<uint32_t>(k.code) == code) return Keystroke(*NamedKey(k.name));
    return {};
  }
  // Tested before the control codes below, which would otherwise deliver code 3 as an ordinary
  // keystroke.
  if (code == kCtrlC) return {KeyEvent::Kind::Break, 0};
  // Terminals send LF or CR for Enter and DEL or BS for Backspace.
  if (code == '\n') code = '\r';
  if (code == kDelete) code = '\b';
  if (code == 0) return {};
  // Control codes are keys (Esc, Enter, Tab, Ctrl with a letter), not glyphs.
  const int cp437 = code < 0x20 ? static_cast<int>(code) : machine::UnicodeToCp437(code);
  if (cp437 <= 0) return {};
  return Keystroke(CharacterKey(static_cast<uint8_t>(cp437)));
}

void PendingKeys::Press(machine::Keyboard& keyboard, uint16_t keystroke) {
  std::lock_guard lock(mutex_);
  waiting_.push_back(keystroke);
  MoveLocked(keyboard);
}

void PendingKeys::MoveInto(machine::Keyboard& keyboard) {
  std::lock_guard lock(mutex_);
  MoveLocked(keyboard);
}

size_t PendingKeys::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

// The caller holds mutex_, which is not recursive. A keystroke leaves the queue only after Push
// accepts it, so a refused one stays in front.
void PendingKeys::MoveLocked(machine::Keyboard& keyboard) {
  while (!waiting_.empty() && keyboard.Push(waiting_.front())) waiting_.pop_front();
}

}  // namespace hosts
