/*
 * Converts names between host text and pack bytes by the coding's mode; Exact and Shown both build
 * on ToHost, and ToPack alone can refuse a name.
 */
#include "paklib/name_coding.h"

#include "core/cp437.h"
#include "core/shown_name.h"
#include "core/utf8.h"
#include "paklib/failure.h"

namespace paklib {

std::string NameCoding::ToPack(std::string_view hostText) const {
  if (Raw()) return std::string(hostText);
  std::string bytes;
  if (core::Utf8ToCp437(hostText, bytes)) return bytes;
  // The conversion fails alike for broken UTF-8 and for a character without a CP437 code, so the
  // text is tested again to name the right reason.
  const std::string why = core::IsUtf8(hostText) ? "it holds a character that a pack's code page (CP437) lacks"
                                                 : "it is not UTF-8 text";
  throw Failure(ExitCode::Refused, "name " + core::ShownName(hostText) + " refused: " + why +
                                       " (--raw-names takes names byte for byte)");
}

std::string NameCoding::ToHost(std::string_view packBytes) const {
  return Raw() ? std::string(packBytes) : core::Cp437ToUtf8(packBytes);
}

std::string NameCoding::Exact(std::string_view packBytes) const {
  return Raw() ? core::ShownName(packBytes) : ToHost(packBytes);
}

std::string NameCoding::Shown(std::string_view packBytes) const { return core::ShownName(ToHost(packBytes)); }

}  // namespace paklib
