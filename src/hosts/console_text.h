// Console output from before the first mode set, as a shell prints lines.
#pragma once
#include <string>
#include <string_view>

namespace hosts {

// CP437 console bytes as UTF-8 text: CR and BEL dropped, LF kept as the
// line end, every other byte its Unicode character (code 0 as a blank).
std::string ConsoleTextToUtf8(std::string_view cp437);

}  // namespace hosts
