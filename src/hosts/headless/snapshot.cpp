/*
 * Writes a frame out as snapshot text and parses such text back into frames. Reading takes two
 * passes: ReadSnapshots cuts the text into headers and their lines, then ReadFrame checks and
 * decodes each snapshot. Both directions rely on the same text layout, 160 bytes a row with the
 * character at an even offset and its attribute right after it, so a change to one side needs the
 * same change to the other.
 */
#include "hosts/headless/snapshot.h"

#include <cstdio>

#include "core/cp437.h"
#include "core/utf8.h"
#include "machine/vga.h"

namespace hosts {
namespace {

constexpr std::string_view kHeader = "=== screen ";

void AppendHex(std::string& out, uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 15];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// `count` bytes as 2 * count hex digits into `out` (every `stride`-th byte).
bool ReadHex(std::string_view text, size_t count, uint8_t* out, size_t stride = 1) {
  // The exact length is checked before any indexing, so text[2 * i + 1] stays in range: 80
  // attributes need 160 digits.
  if (text.size() != 2 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return false;
    out[i * stride] = static_cast<uint8_t>(high << 4 | low);
  }
  return true;
}

// The frame the lines after a header show.
bool ReadFrame(Snapshot& s) {
  machine::Frame& f = s.frame;
  if (s.header.find(" mode 13 ") != std::string::npos) {
    f.mode = 0x13;
    if (s.lines.size() != 201 || !ReadHex(s.lines[0], f.dac.size(), f.dac.data())) return false;
    for (size_t y = 0; y < 200; ++y)
      if (!ReadHex(s.lines[1 + y], 320, &f.pixels[320 * y])) return false;
    return true;
  }
  unsigned column = 0, row = 0, start = 0, end = 0;
  const size_t cursor = s.header.find(" mode 03 cursor ");
  // The line count is tested first, because the loop below indexes lines[0] to lines[49]
  // unchecked. Values above 255 are refused since the casts would wrap them, 256 becoming 0.
  if (cursor == std::string::npos || s.lines.size() != 50 ||
      std::sscanf(s.header.c_str() + cursor, " mode 03 cursor %u,%u shape %x,%x", &column, &row, &start, &end) != 4 ||
      column > 255 || row > 255 || start > 255 || end > 255)
    return false;
  f.cursorColumn = static_cast<uint8_t>(column);
  f.cursorRow = static_cast<uint8_t>(row);
  f.cursorStart = static_cast<uint8_t>(start);
  f.cursorEnd = static_cast<uint8_t>(end);
  for (size_t r = 0; r < 25; ++r) {
    std::string codes;
    // The width is counted after conversion, as one character may take several UTF-8 bytes.
    if (!core::Utf8ToCp437(s.lines[r], codes) || codes.size() != 80) return false;
    for (size_t c = 0; c < 80; ++c) f.text[160 * r + 2 * c] = static_cast<uint8_t>(codes[c]);
    // Stride 2 from offset 1 fills bytes 1, 3 ... 159 of the row and leaves the characters just
    // stored between them.
    if (!ReadHex(s.lines[25 + r], 80, &f.text[160 * r + 1], 2)) return false;
  }
  return true;
}

}  // namespace

std::string FormatSnapshot(const machine::Frame& frame, uint64_t number, const std::string& keyName) {
  std::string out = "=== screen " + std::to_string(number);
  if (frame.mode == 0x13) {
    out += " mode 13 key " + keyName + "\n";
    for (uint8_t b : frame.dac) AppendHex(out, b);
    for (size_t y = 0; y < 200; ++y) {
      out += '\n';
      for (size_t x = 0; x < 320; ++x) AppendHex(out, frame.pixels[320 * y + x]);
    }
    return out;
  }
  out += " mode 03 cursor " + std::to_string(frame.cursorColumn) + "," + std::to_string(frame.cursorRow) + " shape ";
  AppendHex(out, frame.cursorStart);
  out += ',';
  AppendHex(out, frame.cursorEnd);
  out += " key " + keyName;
  for (size_t row = 0; row < 25; ++row) {
    out += '\n';
    for (size_t col = 0; col < 80; ++col) core::AppendUtf8(out, core::kCp437ToUnicode[frame.text[160 * row + 2 * col]]);
  }
  for (size_t row = 0; row < 25; ++row) {
    out += '\n';
    for (size_t col = 0; col < 80; ++col) AppendHex(out, frame.text[160 * row + 2 * col + 1]);
  }
  return out;
}

std::optional<std::vector<Snapshot>> ReadSnapshots(std::string_view text) {
  machine::Vga vga;
  vga.SetMode(0x03);
  std::vector<Snapshot> snapshots;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 on a last line that has no newline, and the
    // loop would never end.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.substr(0, kHeader.size()) == kHeader) {
      Snapshot& s = snapshots.emplace_back();
      // Filled in before parsing, so that whatever ReadFrame does not overwrite keeps its mode 03h
      // state.
      vga.CopyTo(s.frame);
      s.header = line;
      const size_t key = line.rfind(" key ");
      if (key == std::string_view::npos) return std::nullopt;
      s.key = line.substr(key + 5);
    } else if (snapshots.empty()) {
      return std::nullopt;
    } else {
      snapshots.back().lines.emplace_back(line);
    }
  }
  // Decoding waits until here because a snapshot's line count is known only once the next header
  // or the end of the text is reached. One bad snapshot rejects them all; empty text gives an
  // empty list.
  for (Snapshot& s : snapshots)
    if (!ReadFrame(s)) return std::nullopt;
  return snapshots;
}

}  // namespace hosts
