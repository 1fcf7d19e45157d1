#include "hosts/keys.h"

#include <array>
#include <cstring>
#include <string>

namespace hosts {
namespace {

struct Named {
  const char* name;
  uint16_t keystroke;
};

constexpr Named kNamed[] = {
    {"F1", 0x3B00},  {"F2", 0x3C00},    {"F3", 0x3D00},   {"F4", 0x3E00},        {"F5", 0x3F00},
    {"F6", 0x4000},  {"F7", 0x4100},    {"F8", 0x4200},   {"F9", 0x4300},        {"F10", 0x4400},
    {"F11", 0x8500}, {"F12", 0x8600},   {"Up", 0x48E0},   {"Down", 0x50E0},      {"Left", 0x4BE0},
    {"Right", 0x4DE0}, {"PgUp", 0x49E0}, {"PgDn", 0x51E0}, {"Home", 0x47E0},      {"End", 0x4FE0},
    {"Ins", 0x52E0}, {"Del", 0x53E0},   {"Esc", 0x011B},  {"Enter", 0x1C0D},     {"Backspace", 0x0E08},
    {"Tab", 0x0F09}, {"Space", 0x3920},
};

// Scan code of each ASCII character's key, shifted or not (0: none).
constexpr std::array<uint8_t, 128> MakeScanTable() {
  std::array<uint8_t, 128> t{};
  const char* rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
  const char* shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
  const uint8_t first[] = {0x02, 0x10, 0x1E, 0x2C};
  for (int r = 0; r < 4; ++r) {
    for (int i = 0; rows[r][i] != 0; ++i) {
      t[static_cast<uint8_t>(rows[r][i])] = static_cast<uint8_t>(first[r] + i);
      t[static_cast<uint8_t>(shifted[r][i])] = static_cast<uint8_t>(first[r] + i);
    }
  }
  t['`'] = t['~'] = 0x29;
  t['\\'] = t['|'] = 0x2B;
  t[' '] = 0x39;
  t['\r'] = 0x1C;
  t['\x1B'] = 0x01;
  t['\b'] = 0x0E;
  t['\t'] = 0x0F;
  return t;
}
constexpr std::array<uint8_t, 128> kScan = MakeScanTable();

}  // namespace

std::optional<uint16_t> NamedKey(std::string_view name) {
  for (const Named& k : kNamed)
    if (name == k.name) return k.keystroke;
  return std::nullopt;
}

uint16_t CharacterKey(uint8_t cp437) {
  if (cp437 >= 1 && cp437 <= 26 && cp437 != '\r' && cp437 != '\b' && cp437 != '\t')
    return static_cast<uint16_t>(kScan['a' + cp437 - 1] << 8 | cp437);
  if (cp437 < 128) return static_cast<uint16_t>(kScan[cp437] << 8 | cp437);
  return cp437;
}

}  // namespace hosts
