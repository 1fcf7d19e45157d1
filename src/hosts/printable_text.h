// Outside text (environment values, arguments) as messages may quote it:
// control bytes and bytes that are not UTF-8 shown as \xNN, so that they
// cannot act on the terminal.
#pragma once
#include <string>
#include <string_view>

namespace hosts {

std::string PrintableText(std::string_view text);

}  // namespace hosts
