/*
 * Words a name fault for messages and spells bytes as hex.
 */
#include "paklib/name_text.h"

#include <cstdint>

namespace paklib {
namespace {

constexpr char kHex[] = "0123456789abcdef";

}  // namespace

std::string RefusalReason(core::NameFault fault) {
  switch (fault) {
    case core::NameFault::LeavesDirectory:
      return "it would lead out of the directory extraction writes into";
    case core::NameFault::NoFileName:
      return "it ends in no file name";
    case core::NameFault::HoldsSeparator:
      return "its bare name still holds a separator";
    case core::NameFault::None:
      break;
  }
  return "";
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    // A plain char may be signed, and a negative value would index outside kHex. Unsigned, 0xE9
    // splits into 14 and 9 and gives "e9".
    const auto byte = static_cast<uint8_t>(c);
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  return out;
}

}  // namespace paklib
