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

#include <sys/wait.h>
#include <unistd.h>

#include "core/program_block.h"
#include "machine/vga.h"
#include "support/scratch_directory.h"
#include "toolkit/appended_block.h"

namespace {

// Checks the data at the end of the built program, the glyphs of the built-in font, and the tool
// and install steps that must keep that data whole. The early tests cut slices out of the program
// file by their distance from its end. The glyph tests read machine::kBuiltinFont instead, and the
// first test ties the two together by comparing them byte for byte. The last tests run real
// commands in scratch directories: the block tool, cmake --install, and the program itself on the
// headless host through RunIn.
constexpr size_t kBlock = core::kBlockFromEnd;

const std::vector<uint8_t>& Program() {
  static const std::vector<uint8_t> bytes = jox_test::ReadFileByteVector(JOX_BINARY);
  return bytes;
}

// The caller must keep length <= fromEnd <= file size, or the iterators leave the vector. Tail(2 *
// kBlock, kBlock) is the stretch just before the last block.
std::vector<uint8_t> Tail(size_t fromEnd, size_t length) {
  const auto& file = Program();
  auto first = file.end() - static_cast<ptrdiff_t>(fromEnd);
  return {first, first + static_cast<ptrdiff_t>(length)};
}

// Sixteen bytes a glyph, one per row from the top, with 0x80 the leftmost pixel: code 65 starts at
// byte 1040.
const uint8_t* Glyph(int code) { return &machine::kBuiltinFont[16 * code]; }

// The ink a glyph has along one edge: bit i set for row (left, right) or
// column (top, bottom) i.
enum class Edge { Up, Down, Left, Right };

// A top row of 0xC0 gives ink 3: columns 0 and 1 become bits 0 and 1. Opposite edges number their
// pixels the same way, so the touching edges of two neighbours can be compared with ==.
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

// Counts the set bits whose lower neighbour is clear, which is where a run starts: 0x24 gives 2,
// 0x18 gives 1. Sixteen bits cover the longest edge, a side of 16 rows.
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

TEST(AppendedBlock, ProgramEndsWithTheMarkedBlockThatStartUpChecks) {
  EXPECT_TRUE(core::EndsWithMarkedBlock(Program()));
}

TEST(AppendedBlock, IsAppendedOnlyOnce) {
  // Had the block been appended twice, the last two slices of its size would be equal.
  EXPECT_NE(Tail(2 * kBlock, kBlock), Tail(kBlock, kBlock));
}

TEST(AppendedBlock, PaletteStartsWithGreyRampAndStaysWithinRange) {
  std::vector<uint8_t> palette = Tail(kPaletteFromEnd, kPaletteBytes);
  for (int i = 0; i < 16; ++i) {
    const auto grey = static_cast<uint8_t>(std::lround(i * 82.0 / 15));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(palette[3 * i + c], grey) << "entry " << i;
  }
  // Literal values pin the formula above: entry 3 is 16.4 rounded to 16, and entry 15 is the full
  // 82.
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
  const jox_test::ScratchDirectory scratch("jox-block");
  const std::string copy = scratch.Path("copy");
  // The filler does not end in a block, so the first run must append one and the second must
  // notice it and still exit with 0.
  scratch.Put("copy", std::string(1000, 'x'));
  const std::string command = tool + " append " + copy + " " + block;
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<uint8_t> result = jox_test::ReadFileByteVector(copy);
  ASSERT_EQ(result.size(), 1000 + kBlock);
  EXPECT_EQ(std::vector<uint8_t>(result.begin() + 1000, result.end()), jox_test::ReadFileByteVector(block));
}

TEST(BuiltinFont, OnlyNulBlankAndCode255AreEmpty) {
  for (int code = 0; code < 256; ++code) {
    bool empty = std::all_of(Glyph(code), Glyph(code) + 16, [](uint8_t row) { return row == 0; });
    // Checked both ways: these three codes must be blank, and every other code must have some ink.
    EXPECT_EQ(empty, code == 0 || code == 32 || code == 255) << "glyph " << code;
  }
}

TEST(BuiltinFont, BoxGlyphsReachTheEdgesTheyJoin) {
  struct Box {
    int code;
    int up, down, left, right;  // strokes that reach each edge
  };
  // For example 0xC9, a double corner, sends two strokes down and two to the right, while 0xD1 has
  // a single stem down from a double line.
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
  // Compares the whole ink, not the number of strokes: two glyphs may both have two strokes and
  // still miss each other by a row.
  for (const auto& row : rows)
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(EdgeInk(row[i], Edge::Right), EdgeInk(row[i + 1], Edge::Left)) << row[i] << " " << row[i + 1];
  const int columns[][3] = {{0xC9, 0xBA, 0xC8}, {0xBB, 0xBA, 0xBC}, {0xD1, 0xB3, 0xCF}};
  for (const auto& column : columns)
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(EdgeInk(column[i], Edge::Down), EdgeInk(column[i + 1], Edge::Up)) << column[i] << " " << column[i + 1];
}

// What a run of `program` in `dir` printed on each stream, and its exit code.
struct Ran {
  int exitCode = -1;
  std::string out, err;
};
// The quotes break if `dir` or `program` holds a single quote; `args` is left bare so that the
// shell splits it. The output files and screen.txt have relative names and land in `dir` because
// of the cd.
Ran RunIn(const std::filesystem::path& dir, const std::string& program, const std::string& args) {
  const std::string command = "cd '" + dir.string() + "' && JOX_HOST=headless JOX_KEYS=Esc JOX_SCREEN=screen.txt '" +
                              program + "' " + args + " >out.txt 2>err.txt </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, jox_test::ReadFileBytes(dir / "out.txt"),
          jox_test::ReadFileBytes(dir / "err.txt")};
}

TEST(AppendedBlock, InstalledProgramKeepsTheBlockAndFindsItsTitlePictureStrippedOrNot) {
  for (const std::string strip : {"", "--strip"}) {
    SCOPED_TRACE(strip);
    const jox_test::ScratchDirectory scratch("jox-block");
    const std::filesystem::path here = scratch.Path();
    const std::filesystem::path prefix = here / "prefix";
    const std::string command = "cmake --install '" + std::string(JOX_BUILD_DIR) + "' --prefix '" + prefix.string() +
                                "' " + strip + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<uint8_t> installed = jox_test::ReadFileByteVector((prefix / "bin" / "jox").string());
    // The file must shrink exactly when --strip is given.
    EXPECT_EQ(installed.size() < Program().size(), !strip.empty());
    EXPECT_TRUE(core::EndsWithMarkedBlock(installed));
    // strip drops bytes appended after the ELF image, so the block has to survive the stripped
    // install by the install step's own doing.
    EXPECT_TRUE(std::equal(installed.end() - kBlock, installed.end(), Program().end() - kBlock));
    EXPECT_EQ(jox_test::ReadFileByteVector((prefix / "share" / "jox" / "jox.pcx").string()), jox_test::ReadFileByteVector(std::string(JOX_BUILD_DIR) + "/demo/jox.pcx"));
    // Run from a directory without a title picture, the title comes up.
    std::filesystem::copy_file(std::string(JOX_BUILD_DIR) + "/demo/demo.pak", here / "demo.pak");
    const Ran ran = RunIn(here, (prefix / "bin" / "jox").string(), "demo.pak");
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    const std::vector<uint8_t> screens = jox_test::ReadFileByteVector((here / "screen.txt").string());
    // Mode 13 is the VGA graphics mode of 320x200 in 256 colours, so the first screen was the
    // picture and not text.
    EXPECT_EQ(std::string(screens.begin(), screens.begin() + 28), "=== screen 1 mode 13 key Esc");
  }
}

TEST(AppendedBlock, ADamagedProgramSaysWhichFileAndStopsBeforeAnythingStarts) {
  // The second case keeps the length and the final marker, so only a check of the contents can
  // catch it; conv=notrunc stops dd from cutting the file at the changed byte. The third pushes
  // the marker away from the end.
  struct Case {
    const char* name;
    std::string damage;  // a shell command on the copy, "jox"
  } cases[] = {{"stripped", "strip jox"},
               {"a byte of the font changed", "printf 'x' | dd of=jox bs=1 seek=$(($(stat -c %s jox) - 900)) conv=notrunc 2>/dev/null"},
               {"shifted", "printf 'tail' >> jox"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const jox_test::ScratchDirectory scratch("jox-block");
    const std::filesystem::path here = scratch.Path();
    std::filesystem::copy_file(JOX_BINARY, here / "jox");
    const std::string command = "cd '" + here.string() + "' && " + c.damage;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // A well-formed pack with an empty directory at offset 12, so the pack gives no reason to
    // fail. The length is passed because the literal holds zero bytes.
    scratch.Put("t.pak", std::string("PACK\x0c\0\0\0\0\0\0\0", 12));
    const Ran ran = RunIn(here, (here / "jox").string(), "t.pak");
    EXPECT_EQ(ran.exitCode, 64);
    EXPECT_EQ(ran.out, "");
    EXPECT_NE(ran.err.find("jox: '" + (here / "jox").string() + "' is damaged"), std::string::npos) << ran.err;
    EXPECT_NE(ran.err.find("cmake --install"), std::string::npos) << ran.err;
    EXPECT_FALSE(std::filesystem::exists(here / "screen.txt"));
  }
}
