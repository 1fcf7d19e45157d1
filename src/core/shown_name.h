// The one form in which both programs show untrusted text (entry names,
// file names, arguments, environment values) on a terminal or in a
// message: it shows every byte, loses none, and nothing in it can act on
// the terminal.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Printable ASCII and well-formed UTF-8 characters (utf8.h) stay as they
// are; control bytes (C0, DEL, C1 characters), bytes that are no UTF-8
// character and the backslash itself become \xHH and \\, so that two
// strings never look alike.
std::string ShownName(std::string_view bytes);
// The columns a ShownName takes (one per character).
size_t ShownWidth(std::string_view shown);

}  // namespace core
