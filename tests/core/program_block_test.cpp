/*
 * Builds a file that ends in a marked block and checks that core::EndsWithMarkedBlock accepts it
 * as built and rejects it after each of eight kinds of damage. ProgramFile supplies the intact
 * file to both tests.
 */
#include "core/program_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A program's file: some code, then the marked block of a palette and font.
Bytes ProgramFile() {
  Bytes data(core::kBlockData);
  // The i / 251 term breaks the 256-byte period of i * 13: without it byte 768, where the font
  // starts, would be 0 like the first palette byte; with it that byte is 3. The last byte is left
  // for kBlockEnd.
  for (size_t i = 0; i + 1 < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + i / 251);
  data.back() = core::kBlockEnd;
  Bytes file(3000, 0x7F);
  const Bytes block = core::MarkedBlock(data);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

TEST(ProgramBlock, KeepsPaletteAndFontAtTheirDistancesBehindMarkAndCheck) {
  const Bytes file = ProgramFile();
  // 8 bytes of mark, 4 of check and 4865 of data.
  ASSERT_EQ(core::kBlockFromEnd, 4877u);
  EXPECT_EQ(Bytes(file.end() - core::kBlockFromEnd, file.end() - core::kBlockData - 4),
            Bytes({'J', 'O', 'X', 'B', 'L', 'O', 'C', 'K'}));
  EXPECT_EQ(file[file.size() - core::kPaletteFromEnd], 0);
  EXPECT_EQ(file[file.size() - core::kFontFromEnd], static_cast<uint8_t>(768 * 13 + 768 / 251));
  EXPECT_TRUE(core::EndsWithMarkedBlock(file));
}

TEST(ProgramBlock, ADamagedOrMissingBlockIsTold) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"stripped: the block cut off", [](Bytes& f) { f.resize(3000); }},
      {"one byte of the font changed", [](Bytes& f) { f[f.size() - 100] ^= 1; }},
      {"one byte of the palette changed", [](Bytes& f) { f[f.size() - core::kPaletteFromEnd] ^= 0x40; }},
      {"mark changed", [](Bytes& f) { f[f.size() - core::kBlockFromEnd] = 'j'; }},
      {"check changed", [](Bytes& f) { f[f.size() - core::kBlockData - 1] ^= 0x80; }},
      {"shifted by a byte after it", [](Bytes& f) { f.push_back(0); }},
      {"last byte cut", [](Bytes& f) { f.pop_back(); }},
      {"shorter than a block", [](Bytes& f) { f.erase(f.begin(), f.end() - core::kBlockFromEnd + 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, so that a rejection comes from that case's damage alone.
    Bytes file = ProgramFile();
    c.damage(file);
    EXPECT_FALSE(core::EndsWithMarkedBlock(file));
  }
}

}  // namespace
