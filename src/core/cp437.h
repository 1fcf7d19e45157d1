// Code page 437, the PC's character set, and its Unicode characters: the
// one table by which a pack's name bytes (CP437) and the host's file names
// (UTF-8) become each other, in both programs. Every byte but 0 has its own
// character, so a name goes to UTF-8 and back unchanged.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

extern const std::array<char32_t, 256> kCp437ToUnicode;

// Printable ASCII reads the same in CP437 and in UTF-8: most names are.
inline bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// Each byte as its Unicode character in UTF-8 (code 0 as a blank).
std::string Cp437ToUtf8(std::string_view cp437);
// The CP437 code of a Unicode character (0 for U+0000), or -1 when CP437
// lacks it.
int UnicodeToCp437(char32_t codePoint);
// Converts UTF-8 text; false when it is not well-formed UTF-8 (utf8.h) or
// holds a character that CP437 lacks. `asciiControls`: U+0001-U+001F and
// U+007F are taken as those very bytes too, beside the glyphs the table
// gives them (as libarchive decodes a zip's CP437 names).
bool Utf8ToCp437(std::string_view utf8, std::string& cp437, bool asciiControls = false);

}  // namespace core
