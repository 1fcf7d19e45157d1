// UTF-8 as the host's file names and terminals use it, decoded strictly:
// overlong forms, surrogates and code points past U+10FFFF are not UTF-8,
// so that no byte string has two readings.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// The length (1-4) of the well-formed character at text[at], its code
// point in `code`; 0 when the bytes there are no UTF-8 character.
// `at` must lie inside `text`.
size_t Utf8Character(std::string_view text, size_t at, char32_t& code);
// Whether every byte of `text` belongs to a well-formed character.
bool IsUtf8(std::string_view text);
// Appends the UTF-8 form of a code point up to U+10FFFF.
void AppendUtf8(std::string& out, char32_t code);

}  // namespace core
