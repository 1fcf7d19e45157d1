// The screens of a headless run's snapshot file (JOX_SCREEN) as frames, so
// they can be drawn as the window draws what the program publishes.
#pragma once
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "machine/cp437.h"
#include "machine/frame.h"
#include "machine/vga.h"

namespace jox_test {

struct SnapshotFrame {
  std::string key;  // the scripted key taken when the snapshot was made
  machine::Frame frame;
};

// The 4096-byte font the program loads: one byte before the end of its
// executable (empty when the file is too short).
inline std::vector<uint8_t> ProgramFont(const std::string& executable) {
  std::ifstream in(executable, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 4097) return {};
  return std::vector<uint8_t>(bytes.end() - 4097, bytes.end() - 1);
}

namespace snapshot_detail {

inline bool Hex(const std::string& text, size_t count, uint8_t* out) {
  if (text.size() != 2 * count) return false;
  for (size_t i = 0; i < count; ++i) {
    unsigned value = 0;
    if (std::sscanf(text.c_str() + 2 * i, "%2x", &value) != 1) return false;
    out[i] = static_cast<uint8_t>(value);
  }
  return true;
}

// UTF-8 text of 80 characters as CP437 codes.
inline bool Cp437Row(const std::string& utf8, uint8_t* text) {
  std::string codes;
  if (!machine::Utf8ToCp437(utf8, codes) || codes.size() != 80) return false;
  for (size_t column = 0; column < 80; ++column) text[2 * column] = static_cast<uint8_t>(codes[column]);
  return true;
}

}  // namespace snapshot_detail

// Every snapshot of the file. A text screen gets the DAC and attribute
// palette of mode 03h, which the program does not change, and `font`; a
// graphics screen brings its own DAC. Returns an empty list when the file
// does not parse.
inline std::vector<SnapshotFrame> ReadSnapshotFrames(const std::string& path, const std::vector<uint8_t>& font) {
  using snapshot_detail::Hex;
  std::vector<SnapshotFrame> frames;
  std::ifstream in(path);
  machine::Vga vga;
  vga.SetMode(0x03);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("=== screen ", 0) != 0) continue;
    SnapshotFrame s;
    vga.CopyTo(s.frame);
    s.key = line.substr(line.rfind(" key ") + 5);
    unsigned column = 0, row = 0, start = 0, end = 0;
    if (line.find(" mode 13 ") != std::string::npos) {
      s.frame.mode = 0x13;
      if (!std::getline(in, line) || !Hex(line, 768, s.frame.dac.data())) return {};
      for (size_t y = 0; y < 200; ++y)
        if (!std::getline(in, line) || !Hex(line, 320, &s.frame.pixels[320 * y])) return {};
    } else if (std::sscanf(line.c_str() + line.find(" cursor "), " cursor %u,%u shape %x,%x", &column, &row, &start,
                           &end) == 4 &&
               font.size() == 4096) {
      s.frame.cursorColumn = static_cast<uint8_t>(column);
      s.frame.cursorRow = static_cast<uint8_t>(row);
      s.frame.cursorStart = static_cast<uint8_t>(start);
      s.frame.cursorEnd = static_cast<uint8_t>(end);
      std::copy(font.begin(), font.end(), s.frame.font.begin());
      for (size_t r = 0; r < 25; ++r)
        if (!std::getline(in, line) || !snapshot_detail::Cp437Row(line, &s.frame.text[160 * r])) return {};
      uint8_t attributes[80];
      for (size_t r = 0; r < 25; ++r) {
        if (!std::getline(in, line) || !Hex(line, 80, attributes)) return {};
        for (size_t c = 0; c < 80; ++c) s.frame.text[160 * r + 2 * c + 1] = attributes[c];
      }
    } else {
      return {};
    }
    frames.push_back(std::move(s));
  }
  return frames;
}

}  // namespace jox_test
