// How an entry's name bytes and the host's text become each other. A pack's
// names are CP437, the host's file names, arguments and terminals UTF-8: a
// name crosses through the core's one table (core/cp437.h), as the
// full-screen program's DOS layer does at the host boundary, so both
// programs read and write the same bytes. Raw coding keeps the bytes as
// they are in both directions, for packs written as raw host bytes.
#pragma once
#include <string>
#include <string_view>

namespace paklib {

class NameCoding {
 public:
  enum class Mode { Cp437, Raw };
  explicit NameCoding(Mode mode = Mode::Cp437) : mode_(mode) {}

  // The pack bytes of a name given on the host (an argument, a path below
  // the base). Fails (Refused) naming the text, escaped, when it is not
  // UTF-8 or holds a character CP437 lacks.
  std::string ToPack(std::string_view hostText) const;
  // The host text of a pack name: its exact UTF-8 form, which ToPack turns
  // back into the same bytes (raw: the bytes).
  std::string ToHost(std::string_view packBytes) const;
  // A pack name as messages and listings show it (core/shown_name.h).
  std::string Shown(std::string_view packBytes) const;
  // A pack name for scripts (JSON): ToHost, which every verb takes back;
  // raw, the Shown form, since not every byte string is text.
  std::string Exact(std::string_view packBytes) const;
  bool Raw() const { return mode_ == Mode::Raw; }

 private:
  Mode mode_;
};

}  // namespace paklib
