/*
 * Packs a palette and a font into one marked block, takes such a block apart again, turns the font
 * into C++ source and adds a block to the end of a file. MakeBlock and SplitBlock share one
 * layout, font bytes right after palette bytes, so a change to the order in one must be made in
 * the other.
 */
#include "block.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tools {

Bytes MakeBlock(const Palette& palette, const VgaFont& font) {
  Bytes data(palette.begin(), palette.end());
  data.insert(data.end(), font.begin(), font.end());
  data.push_back(core::kBlockEnd);
  return core::MarkedBlock(data);
}

void SplitBlock(const Bytes& block, Palette& palette, VgaFont& font) {
  if (block.size() != kBlockSize || !core::EndsWithMarkedBlock(block)) throw std::runtime_error("not a font and palette block");
  // Counting back from the end lands on the first palette byte, so the size of what stands before
  // it doesn't matter here.
  const auto data = block.end() - core::kBlockData;
  std::copy_n(data, palette.size(), palette.begin());
  std::copy_n(data + static_cast<ptrdiff_t>(palette.size()), font.size(), font.begin());
}

std::string BuiltinFontSource(const VgaFont& font) {
  std::string text =
      "// Generated at build time from a console font; the same glyphs are\n"
      "// appended to the program.\n"
      "#include \"machine/vga.h\"\n\n"
      "namespace machine {\n\n"
      "const std::array<uint8_t, 4096> kBuiltinFont = {\n";
  // An entry such as "0xFF," takes five characters and a terminator, which fits.
  char cell[8];
  for (size_t i = 0; i < font.size(); ++i) {
    std::snprintf(cell, sizeof cell, "0x%02X,", font[i]);
    text += (i % 16 == 0 ? "    " : " ") + std::string(cell) + (i % 16 == 15 ? "\n" : "");
  }
  text += "};\n\n}  // namespace machine\n";
  return text;
}

void AppendBlockOnce(const std::string& path, const Bytes& block) {
  Bytes file = ReadFile(path);
  // The size test must come first: with a shorter file the subtraction would step before its
  // beginning.
  if (file.size() >= block.size() && std::equal(block.begin(), block.end(), file.end() - static_cast<ptrdiff_t>(block.size())))
    return;
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
  // Closing flushes the buffered bytes, so a late write failure shows in the test below.
  out.close();
  if (!out) throw std::runtime_error("cannot append to " + path);
}

}  // namespace tools
