#include "hosts/pc_keyboard.h"

#include <array>

namespace hosts {
namespace {

// Keystrokes of one key: alone, with Shift, with Ctrl, with Alt (0: none).
struct Strokes {
  uint16_t normal = 0, shift = 0, ctrl = 0, alt = 0;
};

struct Row {
  uint8_t scan;
  Strokes strokes;
};

// Keys that are not letters, keypad digits or extended keys.
constexpr Row kKeys[] = {
    {0x01, {0x011B, 0x011B, 0x011B, 0x0100}},  // Esc
    {0x02, {0x0231, 0x0221, 0, 0x7800}},       {0x03, {0x0332, 0x0340, 0x0300, 0x7900}},
    {0x04, {0x0433, 0x0423, 0, 0x7A00}},       {0x05, {0x0534, 0x0524, 0, 0x7B00}},
    {0x06, {0x0635, 0x0625, 0, 0x7C00}},       {0x07, {0x0736, 0x075E, 0x071E, 0x7D00}},
    {0x08, {0x0837, 0x0826, 0, 0x7E00}},       {0x09, {0x0938, 0x092A, 0, 0x7F00}},
    {0x0A, {0x0A39, 0x0A28, 0, 0x8000}},       {0x0B, {0x0B30, 0x0B29, 0, 0x8100}},
    {0x0C, {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},  {0x0D, {0x0D3D, 0x0D2B, 0, 0x8300}},
    {0x0E, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},  // Backspace
    {0x0F, {0x0F09, 0x0F00, 0x9400, 0xA500}},  // Tab
    {0x1A, {0x1A5B, 0x1A7B, 0x1A1B, 0x1A00}},  {0x1B, {0x1B5D, 0x1B7D, 0x1B1D, 0x1B00}},
    {0x1C, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C00}},  // Enter
    {0x27, {0x273B, 0x273A, 0, 0x2700}},       {0x28, {0x2827, 0x2822, 0, 0x2800}},
    {0x29, {0x2960, 0x297E, 0, 0x2900}},       {0x2B, {0x2B5C, 0x2B7C, 0x2B1C, 0x2B00}},
    {0x33, {0x332C, 0x333C, 0, 0x3300}},       {0x34, {0x342E, 0x343E, 0, 0x3400}},
    {0x35, {0x352F, 0x353F, 0, 0x3500}},       {0x37, {0x372A, 0x372A, 0x9600, 0x3700}},  // keypad *
    {0x39, {0x3920, 0x3920, 0x3920, 0x3920}},  // Space
    {0x4A, {0x4A2D, 0x4A2D, 0x8E00, 0x4A00}},  {0x4E, {0x4E2B, 0x4E2B, 0x9000, 0x4E00}},  // keypad - +
    {0x56, {0x565C, 0x567C, 0, 0}},            // the key left of Z on 102-key boards
    {0x57, {0x8500, 0x8700, 0x8900, 0x8B00}},  {0x58, {0x8600, 0x8800, 0x8A00, 0x8C00}},  // F11 F12
};

// Keypad keys 47h-53h: the cursor function, the digit (NumLock), Ctrl.
struct KeypadRow {
  uint8_t scan;
  char digit;
  uint16_t ctrl;
};
constexpr KeypadRow kKeypad[] = {
    {0x47, '7', 0x7700}, {0x48, '8', 0x8D00}, {0x49, '9', 0x8400}, {0x4B, '4', 0x7300},
    {0x4C, '5', 0x8F00}, {0x4D, '6', 0x7400}, {0x4F, '1', 0x7500}, {0x50, '2', 0x9100},
    {0x51, '3', 0x7600}, {0x52, '0', 0x9200}, {0x53, '.', 0x9300},
};

// The grey cursor and editing block, and the other keys behind E0h.
constexpr Row kExtended[] = {
    {0x1C, {0xE00D, 0xE00D, 0xE00A, 0xA600}},  // keypad Enter
    {0x35, {0xE02F, 0xE02F, 0x9500, 0xA400}},  // keypad /
    {0x47, {0x47E0, 0x47E0, 0x77E0, 0x9700}},  {0x48, {0x48E0, 0x48E0, 0x8DE0, 0x9800}},
    {0x49, {0x49E0, 0x49E0, 0x84E0, 0x9900}},  {0x4B, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},
    {0x4D, {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},  {0x4F, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},
    {0x50, {0x50E0, 0x50E0, 0x91E0, 0xA000}},  {0x51, {0x51E0, 0x51E0, 0x76E0, 0xA100}},
    {0x52, {0x52E0, 0x52E0, 0x92E0, 0xA200}},  {0x53, {0x53E0, 0x53E0, 0x93E0, 0xA300}},
};

constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr uint8_t kLetterRowStart[] = {0x10, 0x1E, 0x2C};

uint16_t Stroke(uint8_t scan, int character) { return static_cast<uint16_t>(scan << 8 | character); }

std::optional<uint16_t> Pick(const Strokes& s, KeyModifiers m) {
  const uint16_t k = m.alt ? s.alt : m.ctrl ? s.ctrl : m.shift ? s.shift : s.normal;
  if (k == 0) return std::nullopt;
  return k;
}

std::optional<Strokes> Letter(uint8_t scan) {
  for (size_t row = 0; row < 3; ++row) {
    for (int i = 0; kLetterRows[row][i] != 0; ++i) {
      if (kLetterRowStart[row] + i != scan) continue;
      const char c = kLetterRows[row][i];
      return Strokes{Stroke(scan, c), Stroke(scan, c - 'a' + 'A'), Stroke(scan, c - 'a' + 1), Stroke(scan, 0)};
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<uint16_t> BiosKeystroke(PcKey key, KeyModifiers m) {
  if (key.extended) {
    for (const Row& row : kExtended)
      if (row.scan == key.scan) return Pick(row.strokes, m);
    return std::nullopt;
  }
  if (key.scan >= 0x3B && key.scan <= 0x44) {  // F1-F10
    const int n = key.scan - 0x3B;
    return Pick({Stroke(key.scan, 0), Stroke(static_cast<uint8_t>(0x54 + n), 0), Stroke(static_cast<uint8_t>(0x5E + n), 0),
                 Stroke(static_cast<uint8_t>(0x68 + n), 0)},
                m);
  }
  if (std::optional<Strokes> letter = Letter(key.scan)) {
    // CapsLock swaps the case of letters only; Shift undoes it.
    if (!m.alt && !m.ctrl && m.capsLock) m.shift = !m.shift;
    return Pick(*letter, m);
  }
  for (const KeypadRow& row : kKeypad) {
    if (row.scan != key.scan) continue;
    // Alt with the keypad composes a character code; that is not a keystroke.
    if (m.alt) return std::nullopt;
    if (m.ctrl) return row.ctrl;
    return m.numLock != m.shift ? Stroke(key.scan, row.digit) : Stroke(key.scan, 0);
  }
  for (const Row& row : kKeys)
    if (row.scan == key.scan) return Pick(row.strokes, m);
  return std::nullopt;
}

}  // namespace hosts
