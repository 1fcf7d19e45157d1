// Keys read from the terminal, turned into BIOS keystrokes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

struct KeyEvent {
  enum class Kind { None, Keystroke, Break, Suspend };
  Kind kind = Kind::None;
  uint16_t keystroke = 0;
};

// One character typed (a Unicode code point or a control code). Characters
// that CP437 lacks give None; Ctrl-C is Break and Ctrl-Z Suspend.
KeyEvent DecodeCharacter(uint32_t code);

// The bytes a terminal sends, turned into key events by their own decoding,
// whatever terminfo says: the sequences of xterm, tmux/screen, rxvt, the
// Linux console and the VT100/VT220 for the cursor, page, editing and
// function keys, in normal and application mode. A sequence that is not
// understood (Alt with a key, modified keys, keypad 5, mouse reports, paste
// brackets, terminal replies) is dropped whole. Only an Esc byte that
// nothing follows in time is the Esc key.
class KeyDecoder {
 public:
  // Decodes `bytes` after what was held back; an escape sequence or UTF-8
  // character cut off at the end is held until more bytes come.
  void Feed(std::string_view bytes, std::vector<KeyEvent>& out);
  // Whether bytes are held back; if no more come within kWaitMs, call Expire.
  bool Holding() const { return !held_.empty(); }
  // Nothing more came: a lone Esc is the Esc key, anything else held is dropped.
  void Expire(std::vector<KeyEvent>& out);

  static constexpr int kWaitMs = 50;

 private:
  enum class Step { Done, Incomplete };
  Step DecodeOne(size_t& at, std::vector<KeyEvent>& out);
  Step DecodeEscape(size_t& at, std::vector<KeyEvent>& out);
  void Emit(KeyEvent event, std::vector<KeyEvent>& out);

  std::string held_;
  bool dropNext_ = false;  // an Esc prefix (Alt) makes the next key one we do not know
};

}  // namespace hosts
