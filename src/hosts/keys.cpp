#include "hosts/keys.h"

#include <array>

#include "hosts/pc_keyboard.h"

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

// The keystroke of the key that types each character below 128 alone or
// with Shift, the lowest scan code first (so digits and signs come from the
// main block, not the keypad); none for a character no key types so. One
// pass over the keys, not one per character (a headless start-up pays it).
std::array<std::optional<uint16_t>, 128> TypedKeys() {
  std::array<std::optional<uint16_t>, 128> typed{};
  for (int scan = 1; scan < 0x80; ++scan) {
    for (const bool shift : {false, true}) {
      KeyModifiers modifiers;
      modifiers.shift = shift;
      const std::optional<uint16_t> k = BiosKeystroke({static_cast<uint8_t>(scan)}, modifiers);
      if (!k || *k >> 8 != scan) continue;
      const uint8_t c = static_cast<uint8_t>(*k & 0xFF);
      if (c < typed.size() && !typed[c]) typed[c] = k;
    }
  }
  return typed;
}

// The keystroke for each CP437 character, taken from the PC keyboard table.
std::array<uint16_t, 256> MakeCharacterTable() {
  std::array<uint16_t, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = static_cast<uint16_t>(c);
  const std::array<std::optional<uint16_t>, 128> typed = TypedKeys();
  for (int c = 1; c < 128; ++c) {
    if (typed[c]) {
      table[c] = *typed[c];
    } else if (c <= 26) {
      KeyModifiers ctrl;
      ctrl.ctrl = true;
      const uint8_t letter = static_cast<uint8_t>(*typed['a' + c - 1] >> 8);
      table[c] = *BiosKeystroke({letter}, ctrl);
    }
  }
  return table;
}

}  // namespace

std::optional<uint16_t> NamedKey(std::string_view name) {
  for (const Named& k : kNamed)
    if (name == k.name) return k.keystroke;
  return std::nullopt;
}

uint16_t CharacterKey(uint8_t cp437) {
  static const std::array<uint16_t, 256> kTable = MakeCharacterTable();
  return kTable[cp437];
}

}  // namespace hosts
