#include "hosts/terminal/terminal_keys.h"

#include <optional>

#include "hosts/keys.h"
#include "core/cp437.h"

namespace hosts {
namespace {

constexpr char kEsc = '\x1B';
constexpr uint32_t kCtrlC = 3;
constexpr uint32_t kCtrlZ = 26;
constexpr uint32_t kDelete = 127;
// Longer than any key's sequence; what runs on without an end is noise.
constexpr size_t kLongestSequence = 64;

KeyEvent Keystroke(uint16_t keystroke) { return {KeyEvent::Kind::Keystroke, keystroke}; }
KeyEvent Named(std::string_view name) { return Keystroke(*NamedKey(name)); }

// CSI n ~ (VT220, xterm, tmux/screen, rxvt, the Linux console).
std::optional<KeyEvent> TildeKey(int n) {
  switch (n) {
    case 1: case 7: return Named("Home");
    case 2: return Named("Ins");
    case 3: return Named("Del");
    case 4: case 8: return Named("End");
    case 5: return Named("PgUp");
    case 6: return Named("PgDn");
    case 11: return Named("F1");
    case 12: return Named("F2");
    case 13: return Named("F3");
    case 14: return Named("F4");
    case 15: return Named("F5");
    case 17: return Named("F6");
    case 18: return Named("F7");
    case 19: return Named("F8");
    case 20: return Named("F9");
    case 21: return Named("F10");
    case 23: return Named("F11");
    case 24: return Named("F12");
    default: return std::nullopt;
  }
}

// The final letter of CSI or SS3 without modifiers: cursor keys, Home and
// End, and F1-F4 as xterm and the VT100 send them.
std::optional<KeyEvent> LetterKey(char final) {
  switch (final) {
    case 'A': return Named("Up");
    case 'B': return Named("Down");
    case 'C': return Named("Right");
    case 'D': return Named("Left");
    case 'H': return Named("Home");
    case 'F': return Named("End");
    case 'P': return Named("F1");
    case 'Q': return Named("F2");
    case 'R': return Named("F3");
    case 'S': return Named("F4");
    default: return std::nullopt;
  }
}

// SS3 from the keypad in application mode: digits, operators, Enter.
std::optional<KeyEvent> KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return DecodeCharacter(static_cast<uint32_t>('0' + (final - 'p')));
  switch (final) {
    case 'M': return Named("Enter");
    case 'j': return DecodeCharacter('*');
    case 'k': return DecodeCharacter('+');
    case 'l': return DecodeCharacter(',');
    case 'm': return DecodeCharacter('-');
    case 'n': return DecodeCharacter('.');
    case 'o': return DecodeCharacter('/');
    default: return LetterKey(final);
  }
}

// CSI with its parameter bytes and final byte; only unmodified keys.
std::optional<KeyEvent> CsiKey(std::string_view parameters, char final) {
  if (final == '~') {
    if (parameters.empty() || parameters.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : parameters) {
      if (c < '0' || c > '9') return std::nullopt;
      n = 10 * n + (c - '0');
    }
    return TildeKey(n);
  }
  if (!parameters.empty() && parameters != "1") return std::nullopt;
  if (final == 'P' || final == 'Q' || final == 'R' || final == 'S') return std::nullopt;  // not sent unmodified
  return LetterKey(final);
}

// Bytes of the UTF-8 character that starts with `lead` (0: not a lead byte).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

KeyEvent DecodeCharacter(uint32_t code) {
  if (code == kCtrlC) return {KeyEvent::Kind::Break, 0};
  if (code == kCtrlZ) return {KeyEvent::Kind::Suspend, 0};
  // Terminals send LF or CR for Enter and DEL or BS for Backspace.
  if (code == '\n') code = '\r';
  if (code == kDelete) code = '\b';
  if (code == 0) return {};
  // Control codes are keys (Esc, Enter, Tab, Ctrl with a letter), not glyphs.
  const int cp437 = code < 0x20 ? static_cast<int>(code) : core::UnicodeToCp437(code);
  if (cp437 <= 0) return {};
  return Keystroke(CharacterKey(static_cast<uint8_t>(cp437)));
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<KeyEvent>& out) {
  held_.append(bytes);
  size_t at = 0;
  while (at < held_.size())
    if (DecodeOne(at, out) == Step::Incomplete) break;
  held_.erase(0, at);
  if (held_.size() > kLongestSequence) held_.clear();
}

void KeyDecoder::Expire(std::vector<KeyEvent>& out) {
  if (held_.find_first_not_of(kEsc) == std::string::npos) {
    // Esc pressed on its own (once or more); an Alt prefix has nothing to drop now.
    for (size_t i = 0; i < held_.size(); ++i) out.push_back(DecodeCharacter(static_cast<uint8_t>(kEsc)));
  }
  held_.clear();
  dropNext_ = false;
}

void KeyDecoder::Emit(KeyEvent event, std::vector<KeyEvent>& out) {
  if (dropNext_) {
    dropNext_ = false;
    return;
  }
  if (event.kind != KeyEvent::Kind::None) out.push_back(event);
}

KeyDecoder::Step KeyDecoder::DecodeOne(size_t& at, std::vector<KeyEvent>& out) {
  const auto lead = static_cast<uint8_t>(held_[at]);
  if (lead == static_cast<uint8_t>(kEsc)) return DecodeEscape(at, out);
  if (lead < 0x80) {
    ++at;
    Emit(DecodeCharacter(lead), out);
    return Step::Done;
  }
  const size_t length = Utf8Length(lead);
  if (length == 0) {  // a stray continuation or invalid byte
    ++at;
    return Step::Done;
  }
  if (at + length > held_.size()) return Step::Incomplete;
  uint32_t code = lead & (0xFF >> (length + 1));
  for (size_t i = 1; i < length; ++i) {
    const auto next = static_cast<uint8_t>(held_[at + i]);
    if ((next & 0xC0) != 0x80) {  // malformed: drop the lead, go on from here
      ++at;
      return Step::Done;
    }
    code = code << 6 | (next & 0x3F);
  }
  at += length;
  Emit(DecodeCharacter(code), out);
  return Step::Done;
}

KeyDecoder::Step KeyDecoder::DecodeEscape(size_t& at, std::vector<KeyEvent>& out) {
  const size_t size = held_.size();
  if (at + 1 >= size) return Step::Incomplete;
  const char kind = held_[at + 1];
  if (kind == '[') {
    size_t i = at + 2;
    // The Linux console's F1-F5: ESC [ [ A .. ESC [ [ E.
    if (i < size && held_[i] == '[') {
      if (i + 1 >= size) return Step::Incomplete;
      const char letter = held_[i + 1];
      at = i + 2;
      if (letter >= 'A' && letter <= 'E') Emit(Named(std::string("F") + static_cast<char>('1' + (letter - 'A'))), out);
      return Step::Done;
    }
    // An X10 mouse report: ESC [ M and three raw bytes.
    if (i < size && held_[i] == 'M') {
      if (i + 3 >= size) return Step::Incomplete;
      at = i + 4;
      return Step::Done;
    }
    const size_t parameters = i;
    while (i < size && held_[i] >= 0x30 && held_[i] <= 0x3F) ++i;
    const size_t parametersEnd = i;
    while (i < size && held_[i] >= 0x20 && held_[i] <= 0x2F && held_[i] != '$') ++i;
    if (i >= size) return Step::Incomplete;
    const char final = held_[i];
    if ((final < 0x40 || final > 0x7E) && final != '$') {
      at = i;  // broken off: drop what came, decode the rest on its own
      return Step::Done;
    }
    at = i + 1;
    // rxvt ends shifted keys with '$'; intermediate bytes mean nothing of ours.
    if (final == '$' || parametersEnd != i) {
      Emit({}, out);
      return Step::Done;
    }
    const std::optional<KeyEvent> key =
        CsiKey(std::string_view(held_).substr(parameters, parametersEnd - parameters), final);
    Emit(key.value_or(KeyEvent{}), out);
    return Step::Done;
  }
  if (kind == 'O') {
    size_t i = at + 2;
    while (i < size && ((held_[i] >= '0' && held_[i] <= '9') || held_[i] == ';')) ++i;  // old xterm modifiers
    if (i >= size) return Step::Incomplete;
    const bool modified = i != at + 2;
    const char final = held_[i];
    at = i + 1;
    const std::optional<KeyEvent> key = modified ? std::nullopt : KeypadKey(final);
    Emit(key.value_or(KeyEvent{}), out);
    return Step::Done;
  }
  if (kind == ']' || kind == 'P' || kind == '_' || kind == '^' || kind == 'X') {
    // A terminal's string reply, up to BEL or ESC backslash: dropped.
    for (size_t i = at + 2; i < size; ++i) {
      if (held_[i] == '\a') {
        at = i + 1;
        return Step::Done;
      }
      if (held_[i] == kEsc && i + 1 < size && held_[i + 1] == '\\') {
        at = i + 2;
        return Step::Done;
      }
    }
    return Step::Incomplete;
  }
  // Esc before another key is Alt with that key (or Alt with a sequence):
  // no key of ours, so it goes with the key that follows.
  ++at;
  dropNext_ = true;
  return Step::Done;
}

}  // namespace hosts
