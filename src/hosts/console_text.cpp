/*
 * Converts console bytes one at a time without look-ahead, so a CR LF pair comes out as a single
 * LF.
 */
#include "hosts/console_text.h"

#include "core/cp437.h"
#include "core/utf8.h"

namespace hosts {

std::string ConsoleTextToUtf8(std::string_view cp437) {
  std::string text;
  for (char c : cp437) {
    if (c == '\r' || c == '\a') continue;
    if (c == '\n')
      text += '\n';
    else
      core::AppendUtf8(text, core::kCp437ToUnicode[static_cast<uint8_t>(c)]);
  }
  return text;
}

}  // namespace hosts
