/*
 * Walks the text once, passing printable ASCII and UTF-8 characters through whole and escaping
 * what remains.
 */
#include "hosts/printable_text.h"

#include <cstdint>
#include <cstdio>

namespace hosts {
namespace {

void AppendEscape(std::string& out, uint8_t byte) {
  // Backslash, x, two hex digits and the terminating null fill the five bytes exactly.
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02x", byte);
  out += text;
}

// Bytes of the well-formed UTF-8 character at `at` (0: none). C1 controls
// (U+0080-U+009F) are not printable either.
size_t CharacterLength(std::string_view text, size_t at) {
  const auto lead = static_cast<uint8_t>(text[at]);
  // C0 and C1 could only begin overlong forms and no character starts above F4, so these count as
  // no lead.
  const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4                                 ? 4
                                                                                       : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((static_cast<uint8_t>(text[at + i]) & 0xC0) != 0x80) return 0;
  if (lead == 0xC2 && static_cast<uint8_t>(text[at + 1]) < 0xA0) return 0;
  return length;
}

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<uint8_t>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
      ++at;
    } else if (const size_t length = byte >= 0x80 ? CharacterLength(text, at) : 0) {
      out.append(text.substr(at, length));
      at += length;
    } else {
      // Just this byte is escaped and the scan resumes at the next one: a cut-off E2 82 at the end
      // becomes \xe2\x82.
      AppendEscape(out, byte);
      ++at;
    }
  }
  return out;
}

}  // namespace hosts
