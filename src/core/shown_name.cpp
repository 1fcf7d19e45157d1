/*
 * Turns a name's raw bytes into text for display, keeping whole characters and escaping the rest.
 */
#include "core/shown_name.h"

#include <cstdint>

#include "core/utf8.h"

namespace core {
namespace {

void AppendEscape(std::string& out, uint8_t byte) {
  constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 15];
}

}  // namespace

std::string ShownName(std::string_view bytes) {
  std::string out;
  char32_t code = 0;
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<uint8_t>(bytes[i]);
    const size_t length = Utf8Character(bytes, i, code);
    const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
    // Doubled so that a backslash in the name can't be mistaken for the start of an escape.
    if (byte == '\\') {
      out += "\\\\";
      ++i;
    } else if (length != 0 && !control) {
      out.append(bytes.substr(i, length));
      i += length;
    } else {
      // Takes one byte only; the next is judged afresh.
      AppendEscape(out, byte);
      ++i;
    }
  }
  return out;
}

// Counts the bytes that don't continue a UTF-8 character, so C3 A9 adds one.
size_t ShownWidth(std::string_view shown) {
  size_t width = 0;
  for (const char c : shown)
    if ((static_cast<uint8_t>(c) & 0xC0) != 0x80) ++width;
  return width;
}

}  // namespace core
