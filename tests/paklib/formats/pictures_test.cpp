// The picture codecs: .lmp, PCX, WAD2 lumps and PNG, with the malformed
// inputs that must be refused without reading out of bounds.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "core/dac_colour.h"
#include "paklib/formats/lmp_picture.h"
#include "paklib/formats/palette.h"
#include "paklib/formats/pcx_picture.h"
#include "paklib/formats/pcx_writer.h"
#include "paklib/formats/png_image.h"
#include "paklib/formats/wad2_pictures.h"
#include "support/files.h"
#include "support/le_bytes.h"

namespace {

using namespace paklib::formats;

// The view borrows the string's storage and copies nothing, so the string must outlive it. A
// temporary passed inside a call lives until the end of that full expression, which is long enough
// for the decoder to read it.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The pixel count is separate from width and height, so a case can carry a body that disagrees
// with its header: Lmp(4, 2, 7) is 15 bytes where a 4 by 2 picture needs 8 + 8 = 16.
std::string Lmp(uint32_t width, uint32_t height, size_t pixels, char fill = 7) {
  return Le(width, 4) + Le(height, 4) + std::string(pixels, fill);
}

// The value steps by 7 along a row and gains one more per row, wrapping at 256. In a picture 17
// wide, pixel 17 is 119 + 1 = 120 and pixel 37 is 259 + 2 = 261, stored as 5.
IndexedPicture Gradient(uint32_t width, uint32_t height) {
  IndexedPicture picture{width, height, {}};
  for (uint32_t i = 0; i < width * height; ++i) picture.pixels.push_back(static_cast<uint8_t>(i * 7 + i / width));
  return picture;
}

// Each of the 256 entries is different and its channels follow different rules, so a shifted index
// or a swapped channel shows up in a comparison. Entry 10 is (10, 245, 5).
Palette Ramp() {
  Palette palette;
  for (int i = 0; i < 256; ++i)
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
  return palette;
}

TEST(LmpPicture, IsAPictureOnlyWhenItsSizeMatchesExactly) {
  struct Case {
    std::string bytes;
    bool picture;
  } cases[] = {
      {Lmp(4, 2, 8), true},
      {Lmp(4, 2, 7), false},           // one byte short
      {Lmp(4, 2, 9), false},           // one byte over
      {Lmp(0, 2, 0), false},           // no width
      {Lmp(4, 0, 0), false},           // no height
      {Lmp(0xFFFFFFFF, 2, 8), false},  // negative width
      {Lmp(0x10000, 0x10000, 8), false},
      {"abc", false},
  };
  // Decoding and the quick test must give the same verdict on each case. The total to match is the
  // 8 header bytes plus width times height, so 4 by 2 passes with 16 bytes and fails with 15 or
  // 17.
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeLmp(Bytes(c.bytes)).has_value(), c.picture) << testing::PrintToString(c.bytes.substr(0, 8));
    EXPECT_EQ(IsLmpPicture(Bytes(c.bytes), c.bytes.size()), c.picture);
  }
}

TEST(LmpPicture, EncodesBackToTheSameBytes) {
  // The length 6 has to be given because the pixels hold a zero byte; without it the string would
  // end after \xff and the picture would be two bytes short.
  const std::string bytes = Le(3, 4) + Le(2, 4) + std::string("\x01\x02\x03\xff\x00\x80", 6);
  const auto picture = DecodeLmp(Bytes(bytes));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->width, 3u);
  EXPECT_EQ(picture->height, 2u);
  const std::vector<uint8_t> again = EncodeLmp(*picture);
  EXPECT_EQ(std::string(again.begin(), again.end()), bytes);
}

TEST(Palette, TheViewersColoursAreTheDacsSixBitsScaled) {
  const Palette shown = ViewerPalette();
  for (size_t i = 0; i < 256; ++i) {
    EXPECT_EQ(shown[i].r, core::ShownDacComponent(kProgramPalette[3 * i]));
    EXPECT_EQ(shown[i].b, core::ShownDacComponent(kProgramPalette[3 * i + 2]));
  }
  // The top of the first grey ramp is 82, which the DAC keeps as 18.
  EXPECT_EQ(kProgramPalette[3 * 15], 82);
  // The DAC keeps the low six bits: 82 - 64 = 18. Adding 31, half of 63, rounds the scaling to
  // nearest: (4590 + 31) / 63 gives 73, where plain division would give 72.
  EXPECT_EQ(shown[15].r, (18 * 255 + 31) / 63);
  EXPECT_EQ(core::ShownDacComponent(63), 255);
  // 64 has none of the low six bits set, so it wraps to black instead of being clamped to full
  // brightness.
  EXPECT_EQ(core::ShownDacComponent(64), 0);
}

TEST(Palette, NearestColourTakesTheLeastSquaredDistanceAndTheLowestOfEqualOnes) {
  Palette palette{};
  palette[1] = {100, 0, 0};
  palette[2] = {0, 100, 0};
  palette[3] = {100, 0, 0};
  // Colours 1 and 3 are the same red, both at 10 * 10 + 5 * 5 = 125, so this also needs the lower
  // index to win.
  EXPECT_EQ(NearestColour(palette, {90, 5, 0}), 1);
  EXPECT_EQ(NearestColour(palette, {10, 90, 10}), 2);
  // Entry 0 and entries 4 to 255 are still black, at a distance of 27, and the lowest of them is
  // the answer.
  EXPECT_EQ(NearestColour(palette, {3, 3, 3}), 0);
  // From (50, 50, 0) colours 1, 2 and 3 are equally far: the first wins.
  palette[0] = {255, 255, 255};
  // Entry 0 had to become white first: as black it would also be 50 * 50 + 50 * 50 = 5000 away and
  // win as the lowest index. The black entries from 4 on tie at 5000 too, but come after 1.
  EXPECT_EQ(NearestColour(palette, {50, 50, 0}), 1);
}

TEST(Palette, AFileShorterThanAPaletteGivesNone) {
  EXPECT_FALSE(PaletteFromFile(Bytes(std::string(767, 'a'))));
  // 768 bytes are 256 colours of three bytes. What follows them is ignored, and the last colour,
  // read from bytes 765 to 767, shows that "more" did not leak in.
  const auto palette = PaletteFromFile(Bytes(std::string(768, '\x10') + "more"));
  ASSERT_TRUE(palette);
  EXPECT_EQ((*palette)[255], (Rgb{16, 16, 16}));
}

TEST(Png, AnIndexedPictureComesBackWithItsIndicesPaletteAndTransparency) {
  for (const bool transparent : {false, true}) {
    const IndexedPicture picture = Gradient(17, 5);
    std::string why;
    const auto file = EncodePng(picture, Ramp(), transparent, why);
    ASSERT_TRUE(file) << why;
    const auto back = DecodePng(*file, why);
    ASSERT_TRUE(back) << why;
    EXPECT_TRUE(back->indexed);
    EXPECT_EQ(back->width, 17u);
    EXPECT_EQ(back->height, 5u);
    EXPECT_EQ(back->pixels, picture.pixels);
    EXPECT_EQ(back->palette, Ramp());
    // Transparency concerns index 255 alone, so its neighbour 254 must stay opaque in both rounds.
    EXPECT_EQ(back->alpha[255], transparent ? 0 : 255);
    EXPECT_EQ(back->alpha[254], 255);
  }
}

TEST(Png, MalformedFilesAreRefusedWithAReason) {
  std::string why;
  const auto file = EncodePng(Gradient(40, 30), Ramp(), false, why);
  ASSERT_TRUE(file);
  const std::string whole(file->begin(), file->end());
  std::string flipped = whole;
  // A PNG has an 8-byte signature and a 25-byte IHDR chunk, so the second chunk starts at 33 and
  // byte 40 is the last letter of its type. The exclusive or with a non-zero value is sure to
  // change it.
  flipped[40] = static_cast<char>(flipped[40] ^ 0x55);
  std::string huge = whole;
  // The helper writes little-endian, so the value is given with its bytes reversed: 00 00 40 00 in
  // the file reads as 0x4000 = 16384 in PNG's big-endian order. Offset 16 is where the IHDR data
  // begins with the width.
  PutLe32(huge, 16, 0x00400000);  // a width of 16384 (big-endian), its check no longer matching
  for (const std::string& bad : {std::string(), std::string("\x89PNG\r\n\x1a\n"), whole.substr(0, whole.size() / 2),
                                 flipped, huge}) {
    // Without this, the reason left by the previous input would satisfy the check that a reason
    // was given.
    why.clear();
    EXPECT_FALSE(DecodePng(Bytes(bad), why));
    EXPECT_FALSE(why.empty());
  }
}

TEST(Pcx, TheTitlePictureDecodesWithItsOwnPalette) {
  const std::string file = jox_test::ReadFileBytes(std::string(JOX_BUILD_DIR) + "/demo/jox.pcx");
  // This has to stop the test for a tiny file, since the size minus 768 below is unsigned and
  // would wrap round.
  ASSERT_GT(file.size(), 1000u);
  std::string why;
  const auto pcx = DecodePcx(Bytes(file), why);
  ASSERT_TRUE(pcx) << why;
  EXPECT_EQ(pcx->picture.width, 320u);
  EXPECT_EQ(pcx->picture.height, 200u);
  // The palette is the last 768 bytes, so colour 1 sits at offsets 3 to 5 of it.
  const size_t trailer = file.size() - 768;
  EXPECT_EQ(pcx->palette[1], (Rgb{static_cast<uint8_t>(file[trailer + 3]), static_cast<uint8_t>(file[trailer + 4]),
                                  static_cast<uint8_t>(file[trailer + 5])}));
  // Written again and read back: the same picture and palette.
  const std::vector<uint8_t> again = EncodePcx(pcx->picture, pcx->palette);
  const auto back = DecodePcx(again, why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->picture, pcx->picture);
  EXPECT_EQ(back->palette, pcx->palette);
}

TEST(Pcx, OddWidthsRunsAndHighValuesSurviveAWriteAndARead) {
  // PCX marks a run count by the two top bits, so a value from 192 up cannot stand alone: a single
  // 255 is written as a run of one, C1 FF. The values 63 and 64 lie below that limit, and the odd
  // width needs padding in the stored line.
  IndexedPicture picture{5, 3, {200, 200, 200, 1, 255, 0, 0, 0, 0, 0, 9, 192, 193, 63, 64}};
  std::string why;
  const auto back = DecodePcx(EncodePcx(picture, Ramp()), why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->picture, picture);
}

TEST(Pcx, MalformedHeadersAreRefused) {
  const std::vector<uint8_t> good = EncodePcx(Gradient(8, 4), Ramp());
  const std::string whole(good.begin(), good.end());
  // Bytes are overwritten in place and the length stays the same, so a case differs from the good
  // file only in the field it names. Values with a zero byte are passed with an explicit length.
  const auto changed = [&](size_t at, std::string bytes) {
    std::string s = whole;
    s.replace(at, bytes.size(), bytes);
    return s;
  };
  // The good file is 8 by 4, so its window runs from 0 to 7 and a left edge of 9 lies past the
  // right one. The first case keeps 896 = 128 + 768 bytes, which leaves no room for the marker
  // byte before the palette.
  const std::string bad[] = {
      whole.substr(0, 896),                  // shorter than header and palette
      changed(0, "\x0b"),                    // manufacturer
      changed(3, "\x04"),                    // 4 bits per pixel
      changed(65, "\x03"),                   // three planes
      changed(66, std::string("\x02\x00", 2)),  // lines shorter than the width
      changed(8, std::string("\xff\xff", 2)) + std::string(),  // a window far larger than its data
      changed(whole.size() - 769, "\x0b"),   // no palette marker
      changed(4, std::string("\x09\x00", 2)),  // window ends before it starts
  };
  for (const std::string& s : bad) {
    std::string why;
    EXPECT_FALSE(DecodePcx(Bytes(s), why));
    EXPECT_FALSE(why.empty());
  }
}

// A WAD2 file of the lumps given as (type, name, data).
struct Lump {
  char type;
  std::string name;
  std::string data;
  // Goes into the table entry as it is; the data is not really packed, so a non-zero value only
  // makes the lump claim to be compressed.
  int compression = 0;
};
std::string Wad(const std::vector<Lump>& lumps) {
  std::string data;
  std::string table;
  for (const Lump& lump : lumps) {
    std::string name = lump.name;
    name.resize(16, '\0');
    // The offset is taken before this lump's data is appended, so it points at the lump's own
    // start: 12 for the first, and 780 for one that follows 768 bytes. An entry comes to 32 bytes,
    // with the stored and full sizes equal.
    table += Le(static_cast<uint32_t>(12 + data.size()), 4) + Le(static_cast<uint32_t>(lump.data.size()), 4) +
             Le(static_cast<uint32_t>(lump.data.size()), 4) + std::string(1, lump.type) +
             std::string(1, static_cast<char>(lump.compression)) + std::string(2, '\0') + name;
    data += lump.data;
  }
  return "WAD2" + Le(static_cast<uint32_t>(lumps.size()), 4) + Le(static_cast<uint32_t>(12 + data.size()), 4) + data +
         table;
}

// A 40-byte header is followed by four levels, each a quarter of the one before. For 16 by 8 they
// hold 128, 32, 8 and 2 bytes at offsets 40, 168, 200 and 208.
std::string Miptex(const std::string& name, uint32_t width, uint32_t height) {
  std::string n = name;
  n.resize(16, '\0');
  const uint32_t full = width * height;
  return n + Le(width, 4) + Le(height, 4) + Le(40, 4) + Le(40 + full, 4) + Le(40 + full + full / 4, 4) +
         Le(40 + full + full / 4 + full / 16, 4) + std::string(full + full / 4 + full / 16 + full / 64, '\x05');
}

TEST(Wad2, PictureLumpsAreReadAndTheOthersLeftOut) {
  const std::string wad = Wad({
      {'@', "palette", std::string(768, 'p')},
      {'B', "num_0", Lmp(3, 2, 6)},
      {'D', "CONCHARS", std::string(128 * 128, 'c')},
      {'D', "*water1", Miptex("*water1", 16, 8)},
      {'B', "short", Lmp(30, 20, 6)},
      {'B', "packed", Lmp(3, 2, 6), 1},
      {'D', "tiny", "abc"},
  });
  WadPictures pictures;
  std::string why;
  ASSERT_TRUE(ReadWadPictures(Bytes(wad), pictures, why)) << why;
  // Of the seven lumps three are pictures, three are named as not readable, and the palette
  // appears in neither list. Both lists keep the order of the table.
  ASSERT_EQ(pictures.pictures.size(), 3u);
  EXPECT_EQ(pictures.pictures[0].name, "num_0");
  EXPECT_EQ(pictures.pictures[0].picture.width, 3u);
  EXPECT_EQ(pictures.pictures[1].name, "CONCHARS");
  // This lump is 16384 bare bytes with no width or height in front, so the reader must supply the
  // 128 by 128 itself.
  EXPECT_EQ(pictures.pictures[1].picture.width, 128u);
  EXPECT_EQ(pictures.pictures[1].picture.height, 128u);
  EXPECT_EQ(pictures.pictures[2].name, "*water1");
  EXPECT_EQ(pictures.pictures[2].picture.width, 16u);
  // Only the first level is taken: 128 of the 170 pixel bytes.
  EXPECT_EQ(pictures.pictures[2].picture.pixels, std::vector<uint8_t>(128, 5));
  ASSERT_EQ(pictures.notReadable.size(), 3u);
  EXPECT_NE(pictures.notReadable[0].find("short"), std::string::npos);
  EXPECT_NE(pictures.notReadable[1].find("compressed"), std::string::npos);
  EXPECT_NE(pictures.notReadable[2].find("tiny"), std::string::npos);
}

TEST(Wad2, ATableOutsideTheFileIsRefusedAndALumpOutsideItNamed) {
  std::string wad = Wad({{'B', "a", Lmp(1, 1, 1)}});
  std::string far = wad;
  PutLe32(far, 8, 0x7FFFFFF0);
  std::string many = wad;
  // At 32 bytes an entry, this count makes a table of 2^33 bytes, which is 0 in 32-bit arithmetic,
  // so a product that wrapped would look like an empty table.
  PutLe32(many, 4, 0x10000000);
  WadPictures pictures;
  std::string why;
  EXPECT_FALSE(ReadWadPictures(Bytes(far), pictures, why));
  EXPECT_FALSE(ReadWadPictures(Bytes(many), pictures, why));
  EXPECT_FALSE(ReadWadPictures(Bytes(std::string("WAD2")), pictures, why));
  std::string lumpOut = wad;
  // The only table entry is the last 32 bytes of the file and starts with the lump's offset. The
  // table itself stays valid, so the read succeeds and only the lump is reported.
  PutLe32(lumpOut, wad.size() - 32, 0x7FFFFFF0);
  ASSERT_TRUE(ReadWadPictures(Bytes(lumpOut), pictures, why));
  EXPECT_TRUE(pictures.pictures.empty());
  EXPECT_EQ(pictures.notReadable.size(), 1u);
}

}  // namespace
