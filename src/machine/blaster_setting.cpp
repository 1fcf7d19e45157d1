/*
 * Picks the card's port base from the first field starting with A in either case; fields before it
 * are skipped unread, and a bad A field throws instead of giving way to a later one.
 */
#include "machine/blaster_setting.h"

#include <stdexcept>
#include <string>

namespace machine {
namespace {

constexpr uint16_t kDefaultBase = 0x220;

std::optional<uint16_t> ParseBase(std::string_view field) {
  // The letter plus one to three digits, so the value is at most FFFh and cannot overflow.
  if (field.size() < 2 || field.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : field.substr(1)) {
    unsigned digit;
    if (c >= '0' && c <= '9')
      digit = static_cast<unsigned>(c - '0');
    else if (c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else
      return std::nullopt;
    // For A220 the value goes 2, then 2 * 16 + 2 = 34, then 34 * 16 + 0 = 544, which is 220h.
    value = value * 16 + digit;
  }
  // A base such as 225h is in range but refused, as it is no multiple of 16.
  if (value < 0x200 || value > 0x2F0 || value % 16 != 0) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// The field as a message may show it: control and non-ASCII bytes as '?'.
std::string Shown(std::string_view field) {
  std::string text(field);
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return text;
}

}  // namespace

std::optional<uint16_t> SoundBlasterBase(const char* blaster, bool hostPlaysAudio) {
  if (blaster == nullptr) return hostPlaysAudio ? std::optional<uint16_t>(kDefaultBase) : std::nullopt;
  std::string_view rest(blaster);
  while (!rest.empty()) {
    const size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const size_t end = rest.find_first_of(" \t");
    const std::string_view field = rest.substr(0, end);
    // The last field may have no blank behind it; end is then npos, everything left is consumed
    // and the loop ends.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    if (field[0] != 'A' && field[0] != 'a') continue;
    if (std::optional<uint16_t> base = ParseBase(field)) return base;
    throw std::invalid_argument("BLASTER's A field must be a port base from 200 to 2F0 in steps of 10 (such as A220), not '" +
                                Shown(field) + "'");
  }
  return std::nullopt;
}

}  // namespace machine
