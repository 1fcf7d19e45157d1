// The block that the build appends to the program: palette, font, 1Ah.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "machine/vga.h"
#include "toolkit/appended_block.h"

namespace {

constexpr size_t kBlock = kPaletteFromEnd;

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::vector<uint8_t>& Program() {
  static const std::vector<uint8_t> bytes = ReadAll(JOX_BINARY);
  return bytes;
}

std::vector<uint8_t> Tail(size_t fromEnd, size_t length) {
  const auto& file = Program();
  auto first = file.end() - static_cast<ptrdiff_t>(fromEnd);
  return {first, first + static_cast<ptrdiff_t>(length)};
}

const uint8_t* Glyph(int code) { return &machine::kBuiltinFont[16 * code]; }

// The ink a glyph has along one edge: bit i set for row (left, right) or
// column (top, bottom) i.
enum class Edge { Up, Down, Left, Right };

uint32_t EdgeInk(int code, Edge edge) {
  const uint8_t* glyph = Glyph(code);
  uint32_t ink = 0;
  if (edge == Edge::Up || edge == Edge::Down) {
    uint8_t row = glyph[edge == Edge::Up ? 0 : 15];
    for (int c = 0; c < 8; ++c)
      if (row & (0x80 >> c)) ink |= 1u << c;
  } else {
    uint8_t bit = edge == Edge::Left ? 0x80 : 0x01;
    for (int r = 0; r < 16; ++r)
      if (glyph[r] & bit) ink |= 1u << r;
  }
  return ink;
}

int Strokes(uint32_t ink) {
  int runs = 0;
  for (int i = 0; i < 16; ++i)
    if ((ink >> i & 1) && !(i > 0 && (ink >> (i - 1) & 1))) ++runs;
  return runs;
}

}  // namespace

TEST(AppendedBlock, ProgramEndsWithMarkerAfterTheBuiltinFont) {
  ASSERT_GT(Program().size(), 2 * kBlock);
  EXPECT_EQ(Program().back(), 0x1A);
  std::vector<uint8_t> font = Tail(kFontFromEnd, kFontBytes);
  EXPECT_TRUE(std::equal(font.begin(), font.end(), machine::kBuiltinFont.begin()));
}

TEST(AppendedBlock, IsAppendedOnlyOnce) {
  EXPECT_NE(Tail(2 * kBlock, kBlock), Tail(kBlock, kBlock));
}

TEST(AppendedBlock, PaletteStartsWithGreyRampAndStaysWithinRange) {
  std::vector<uint8_t> palette = Tail(kPaletteFromEnd, kPaletteBytes);
  for (int i = 0; i < 16; ++i) {
    const auto grey = static_cast<uint8_t>(std::lround(i * 82.0 / 15));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(palette[3 * i + c], grey) << "entry " << i;
  }
  EXPECT_EQ(palette[3 * 3], 16);
  EXPECT_EQ(palette[3 * 15], 82);
  EXPECT_EQ(*std::max_element(palette.begin(), palette.end()), 89);
  // Pictures need colours: many entries differ from every grey.
  int coloured = 0;
  for (int i = 0; i < 256; ++i)
    if (palette[3 * i] != palette[3 * i + 1] || palette[3 * i + 1] != palette[3 * i + 2]) ++coloured;
  EXPECT_GT(coloured, 150);
}

TEST(AppendedBlock, ToolAppendsTheBlockOnceToTheSameFile) {
  const std::string tool = std::string(JOX_BUILD_DIR) + "/tools/jox_block_tool";
  const std::string block = std::string(JOX_BUILD_DIR) + "/tools/jox_block.bin";
  const auto copy = std::filesystem::temp_directory_path() / "jox_append_once_test";
  std::ofstream(copy, std::ios::binary) << std::string(1000, 'x');
  const std::string command = tool + " append " + copy.string() + " " + block;
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<uint8_t> result = ReadAll(copy.string());
  std::filesystem::remove(copy);
  ASSERT_EQ(result.size(), 1000 + kBlock);
  EXPECT_EQ(std::vector<uint8_t>(result.begin() + 1000, result.end()), ReadAll(block));
}

TEST(BuiltinFont, OnlyNulBlankAndCode255AreEmpty) {
  for (int code = 0; code < 256; ++code) {
    bool empty = std::all_of(Glyph(code), Glyph(code) + 16, [](uint8_t row) { return row == 0; });
    EXPECT_EQ(empty, code == 0 || code == 32 || code == 255) << "glyph " << code;
  }
}

TEST(BuiltinFont, BoxGlyphsReachTheEdgesTheyJoin) {
  struct Box {
    int code;
    int up, down, left, right;  // strokes that reach each edge
  };
  const Box boxes[] = {
      {0xC9, 0, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xD1, 0, 1, 2, 2}, {0xBB, 0, 2, 2, 0}, {0xBA, 2, 2, 0, 0},
      {0xB3, 1, 1, 0, 0}, {0xC8, 2, 0, 0, 2}, {0xCF, 1, 0, 2, 2}, {0xBC, 2, 0, 2, 0}, {0xC4, 0, 0, 1, 1},
      {0xC5, 1, 1, 1, 1}, {0xCE, 2, 2, 2, 2}, {0xDA, 0, 1, 0, 1}, {0xD9, 1, 0, 1, 0},
  };
  for (const Box& box : boxes) {
    SCOPED_TRACE(box.code);
    EXPECT_EQ(Strokes(EdgeInk(box.code, Edge::Up)), box.up);
    EXPECT_EQ(Strokes(EdgeInk(box.code, Edge::Down)), box.down);
    EXPECT_EQ(Strokes(EdgeInk(box.code, Edge::Left)), box.left);
    EXPECT_EQ(Strokes(EdgeInk(box.code, Edge::Right)), box.right);
  }
}

TEST(BuiltinFont, HeaderBoxStrokesMeetTheirNeighbours) {
  // Side by side as in the header box's three rows, and one above another.
  const int rows[][5] = {{0xC9, 0xCD, 0xD1, 0xCD, 0xBB}, {0xC8, 0xCD, 0xCF, 0xCD, 0xBC}};
  for (const auto& row : rows)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(EdgeInk(row[i], Edge::Right), EdgeInk(row[i + 1], Edge::Left)) << row[i] << " " << row[i + 1];
  const int columns[][3] = {{0xC9, 0xBA, 0xC8}, {0xBB, 0xBA, 0xBC}, {0xD1, 0xB3, 0xCF}};
  for (const auto& column : columns)
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(EdgeInk(column[i], Edge::Down), EdgeInk(column[i + 1], Edge::Up)) << column[i] << " " << column[i + 1];
}

TEST(AppendedBlock, InstalledProgramKeepsTheBlock) {
  const std::filesystem::path prefix =
      std::filesystem::temp_directory_path() / ("jox-install-" + std::to_string(::getpid()));
  const std::string command = "cmake --install '" + std::string(JOX_BUILD_DIR) + "' --prefix '" + prefix.string() +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::vector<uint8_t> installed = ReadAll((prefix / "bin" / "jox").string());
  std::filesystem::remove_all(prefix);
  ASSERT_EQ(installed.size(), Program().size());
  EXPECT_TRUE(std::equal(installed.end() - kBlock, installed.end(), Program().end() - kBlock));
}
