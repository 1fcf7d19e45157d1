// The demo pack and the title picture that the build writes beside the
// program, read the way the program reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/little_endian.h"
#include "support/files.h"
#include "toolkit/appended_block.h"

namespace {

using Bytes = std::vector<uint8_t>;


// One 64-byte directory record: the 56-byte name field, then offset and size as little-endian
// 32-bit numbers. `data` points into the pack's own bytes, and is null when offset plus size runs
// past the end of the file.
struct Entry {
  std::string field;  // all 56 bytes
  std::string name;   // up to the first zero byte
  uint32_t offset;
  uint32_t size;
  const uint8_t* data;
};

// The entries' `data` pointers refer to the buffer of `file`, so they last only as long as this
// object. Moving the pack keeps that buffer; a copy's entries would still point into the original.
struct DemoPack {
  Bytes file;
  uint32_t directoryOffset = 0;
  uint32_t directoryLength = 0;
  std::vector<Entry> entries;
};

// Reads and parses the pack on the first call and shares it between the tests. A file too short,
// or a directory reaching past its end, leaves `entries` empty, so a test that only loops over
// them passes without checking anything.
const DemoPack& Demo() {
  static const DemoPack pack = [] {
    DemoPack p;
    p.file = jox_test::ReadFileByteVector(std::string(JOX_BUILD_DIR) + "/demo/demo.pak");
    if (p.file.size() < 12) return p;
    p.directoryOffset = core::ReadLeU32(&p.file[4]);
    p.directoryLength = core::ReadLeU32(&p.file[8]);
    // Summed in 64 bits: offset FFFFFFF0h with length 20h would wrap to 10h in 32 bits and pass
    // the check.
    if (uint64_t{p.directoryOffset} + p.directoryLength > p.file.size()) return p;
    for (uint32_t i = 0; i < p.directoryLength / 64; ++i) {
      const uint8_t* record = &p.file[p.directoryOffset + 64 * i];
      Entry e{std::string(record, record + 56), "", core::ReadLeU32(record + 56), core::ReadLeU32(record + 60),
              nullptr};
      // A name that fills all 56 bytes has no zero; find() then gives npos and substr() takes the
      // whole field.
      e.name = e.field.substr(0, e.field.find('\0'));
      if (uint64_t{e.offset} + e.size <= p.file.size()) e.data = &p.file[e.offset];
      p.entries.push_back(e);
    }
    return p;
  }();
  return pack;
}

// The four bytes from the first dot of the name field, as the type is
// decided; "" for a name without a dot.
std::string Extension(const Entry& e) {
  size_t dot = e.field.find('.');
  // The type needs four bytes inside the field: a dot at 52 is the last that counts. A shorter
  // extension takes in the padding, so "a.c" gives ".c" and two zero bytes.
  if (dot == std::string::npos || dot + 4 > 56) return "";
  return e.field.substr(dot, 4);
}

// The match is on all four bytes, case included. The pointers stay valid for the whole run, as
// they refer to the static pack.
std::vector<const Entry*> EntriesOf(const std::string& extension) {
  std::vector<const Entry*> found;
  for (const Entry& e : Demo().entries)
    if (Extension(e) == extension) found.push_back(&e);
  return found;
}

const Bytes& ProgramPalette() {
  static const Bytes palette = [] {
    Bytes program = jox_test::ReadFileByteVector(JOX_BINARY);
    // The length is checked first because an iterator before begin() is undefined. The palette is
    // what lies between the two distances from the program's end.
    return program.size() < kPaletteFromEnd ? Bytes() : Bytes(program.end() - kPaletteFromEnd, program.end() - kFontFromEnd);
  }();
  return palette;
}

// Decodes like the title screen's loader: data area from 128 up to the
// marker, runs C0h | n, value; counts what it would write.
size_t DecodedPixels(const Bytes& pcx, Bytes& pixels) {
  size_t written = 0;
  // Leaves out the marker byte and the 768 palette bytes. The caller must pass at least 769 bytes,
  // or the subtraction wraps.
  size_t end = pcx.size() - 769;
  for (size_t r = 128; r < end;) {
    uint8_t b = pcx[r++];
    size_t count = 1;
    if (b >= 0xC0) {
      // The low six bits are the run length: C3h 05h writes 5 three times, and C0h takes its value
      // byte but writes nothing.
      count = b & 63;
      // A run code in the last data byte has no value left, so it repeats 0 rather than the
      // marker.
      b = r < end ? pcx[r] : 0;
      ++r;
    }
    for (size_t i = 0; i < count; ++i, ++written)
      if (written < pixels.size()) pixels[written] = b;
  }
  // Pixels beyond the buffer are dropped but still counted, so a picture that is too long shows in
  // the result.
  return written;
}

}  // namespace

TEST(DemoPack, HasHeaderThenDataInDirectoryOrderThenDirectory) {
  const DemoPack& pack = Demo();
  ASSERT_GE(pack.file.size(), 12u);
  EXPECT_EQ(std::string(pack.file.begin(), pack.file.begin() + 4), "PACK");
  EXPECT_EQ(pack.directoryLength % 64, 0u);
  EXPECT_EQ(uint64_t{pack.directoryOffset} + pack.directoryLength, pack.file.size());
  ASSERT_GE(pack.entries.size(), 40u);
  // `next` is where the coming entry must start: an entry at 12 of 100 bytes puts the following
  // one at 112. Gaps and overlaps both break the chain.
  uint64_t next = 12;
  for (const Entry& e : pack.entries) {
    EXPECT_EQ(e.offset, next) << e.name;
    next = uint64_t{e.offset} + e.size;
  }
  EXPECT_EQ(next, pack.directoryOffset);
}

TEST(DemoPack, NamesCoverTheEdgesOfTheNameField) {
  bool full = false, fifty = false, noDot = false, threeLevels = false;
  std::set<std::string> names;
  for (const Entry& e : Demo().entries) {
    EXPECT_FALSE(e.name.empty());
    EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
    full |= e.name.size() == 56;
    fifty |= e.name.size() == 50;
    noDot |= e.name.find('.') == std::string::npos;
    threeLevels |= std::count(e.name.begin(), e.name.end(), '/') == 3;
    // From the end of the name on, the field may hold nothing but zeros. For a 56-byte name the
    // search starts at the end and finds nothing, which passes.
    EXPECT_EQ(e.field.find_first_not_of('\0', e.name.size()), std::string::npos) << "padding of " << e.name;
  }
  EXPECT_TRUE(full);
  EXPECT_TRUE(fifty);
  EXPECT_TRUE(noDot);
  EXPECT_TRUE(threeLevels);
}

TEST(DemoPack, HoldsEveryEntryTypeWithItsHeader) {
  // An empty start asks only that such an entry exists and lies inside the file. The binary starts
  // give their length, as a plain literal would stop at the first zero.
  const std::map<std::string, std::string> magic = {
      {".wav", "RIFF"}, {".mdl", "IDPO"}, {".spr", "IDSP"}, {".wad", "WAD2"}, {".bsp", std::string("\x1D\0\0\0", 4)},
      {".dat", std::string("\x06\0\0\0", 4)}, {".dem", "-1\n"}, {".cfg", ""}, {".bin", ""}, {".lmp", ""}};
  for (const auto& [extension, start] : magic) {
    auto found = EntriesOf(extension);
    ASSERT_FALSE(found.empty()) << extension;
    for (const Entry* e : found) {
      ASSERT_NE(e->data, nullptr) << e->name;
      EXPECT_EQ(std::string(e->data, e->data + std::min<size_t>(start.size(), e->size)), start) << e->name;
    }
  }
  bool resource = false, unknown = false;
  for (const Entry& e : Demo().entries) {
    std::string extension = Extension(e);
    resource |= extension.size() == 4 && extension.substr(1, 2) == "rc";
    // The empty check must come before substr(1, 2), which throws on an empty string.
    unknown |= !extension.empty() && !magic.count(extension) && extension.substr(1, 2) != "rc";
  }
  EXPECT_TRUE(resource);
  EXPECT_TRUE(unknown);
}

TEST(DemoPack, SoundsAreAudibleMonoBytesAtBothRates) {
  std::set<uint32_t> rates;
  for (const Entry* e : EntriesOf(".wav")) {
    SCOPED_TRACE(e->name);
    // The range measured below leaves out 128 bytes in front and 384 behind, 512 together; a
    // smaller sound would leave no sample to dereference.
    ASSERT_GT(e->size, 512u);
    EXPECT_EQ(std::string(e->data + 8, e->data + 16), "WAVEfmt ");
    EXPECT_EQ(core::ReadLe16(e->data + 20), 1u);  // PCM
    EXPECT_EQ(core::ReadLe16(e->data + 22), 1u);  // mono
    EXPECT_EQ(core::ReadLe16(e->data + 34), 8u);
    EXPECT_EQ(std::string(e->data + 36, e->data + 40), "data");
    EXPECT_EQ(core::ReadLeU32(e->data + 40), e->size - 44);
    rates.insert(core::ReadLeU32(e->data + 24));
    // The player sends bytes 128 up to size - 385; they must make a sound.
    auto played = std::minmax_element(e->data + 128, e->data + e->size - 384);
    EXPECT_GT(*played.second - *played.first, 64);
  }
  // Comparing whole sets demands both rates and rules out a third.
  EXPECT_EQ(rates, (std::set<uint32_t>{11025, 22050}));
}

TEST(DemoPack, PicturesFitTheirSizesAndShowTheirColours) {
  std::set<std::pair<uint32_t, uint32_t>> sizes;
  const Bytes& palette = ProgramPalette();
  // Colour 255 reads palette bytes 765 to 767, so a shorter palette must stop the test here.
  ASSERT_EQ(palette.size(), 768u);
  for (const Entry* e : EntriesOf(".lmp")) {
    SCOPED_TRACE(e->name);
    ASSERT_GE(e->size, 8u);
    uint32_t width = core::ReadLeU32(e->data), height = core::ReadLeU32(e->data + 4);
    EXPECT_EQ(uint64_t{width} * height + 8, e->size);
    sizes.insert({width, height});
    // The DAC keeps six bits: colours above 63 would show wrong.
    for (uint32_t i = 8; i < e->size; ++i) {
      const uint8_t* rgb = &palette[3 * e->data[i]];
      ASSERT_TRUE(rgb[0] < 64 && rgb[1] < 64 && rgb[2] < 64) << "colour " << int{e->data[i]};
    }
  }
  EXPECT_TRUE(sizes.count({320, 200}));
  EXPECT_TRUE(sizes.count({64, 64}));
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](auto s) { return s.first <= 32 && s.second <= 32; }));
  // At least one picture must exceed the screen in width or height.
  EXPECT_TRUE(std::any_of(sizes.begin(), sizes.end(), [](auto s) { return s.first > 320 || s.second > 200; }));
}

TEST(DemoPack, TextScreenFillsTheScreenInColour) {
  auto screens = EntriesOf(".bin");
  ASSERT_FALSE(screens.empty());
  for (const Entry* e : screens) {
    ASSERT_EQ(e->size, 4000u);
    std::set<uint8_t> attributes;
    int frame = 0;
    for (uint32_t cell = 0; cell < 2000; ++cell) {
      attributes.insert(e->data[2 * cell + 1]);
      uint8_t c = e->data[2 * cell];
      // The four double-line box corners of code page 437; one frame on the screen gives a count
      // of 4.
      frame += c == 0xC9 || c == 0xBB || c == 0xC8 || c == 0xBC;
    }
    EXPECT_GE(attributes.size(), 8u);
    EXPECT_EQ(frame, 4);
  }
}

TEST(TitlePicture, HeaderIsThePcxSubsetTheLoaderReads) {
  Bytes pcx = jox_test::ReadFileByteVector(std::string(JOX_BUILD_DIR) + "/demo/jox.pcx");
  // 128 header bytes, the marker and 768 palette bytes make 897, the least that DecodedPixels can
  // work on.
  ASSERT_GE(pcx.size(), 897u);
  EXPECT_LE(pcx.size(), 64000u);  // the loader reads it whole into 64000 bytes
  EXPECT_EQ(pcx[0], 10);
  EXPECT_EQ(pcx[1], 5);
  EXPECT_EQ(pcx[2], 1);
  EXPECT_EQ(pcx[3], 8);
  const uint32_t window[] = {core::ReadLe16(&pcx[4]), core::ReadLe16(&pcx[6]), core::ReadLe16(&pcx[8]),
                             core::ReadLe16(&pcx[10])};
  EXPECT_EQ(window[0], 0u);
  EXPECT_EQ(window[1], 0u);
  // The window's corners are inclusive, so 319 and 199 mean 320 by 200 pixels.
  EXPECT_EQ(window[2], 319u);
  EXPECT_EQ(window[3], 199u);
  EXPECT_EQ(pcx[65], 1);
  EXPECT_EQ(core::ReadLe16(&pcx[66]), 320u);
}

TEST(TitlePicture, DecodesToExactlyOneScreenWithItsPalette) {
  Bytes pcx = jox_test::ReadFileByteVector(std::string(JOX_BUILD_DIR) + "/demo/jox.pcx");
  ASSERT_GE(pcx.size(), 897u);
  Bytes pixels(64000);
  EXPECT_EQ(DecodedPixels(pcx, pixels), 64000u);
  EXPECT_EQ(pcx[pcx.size() - 769], 12);
  // Stored as 8-bit values that shift back to the 6-bit ones without loss.
  std::set<uint32_t> colours;
  for (size_t i = pcx.size() - 768; i < pcx.size(); i += 3) {
    // The lower two bits must be clear: 252 shifts to 63 and back, while 253 would come back as
    // 252.
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(pcx[i + c] % 4, 0);
    // Packs the three bytes into one number, so that the set counts distinct colours: 252, 128, 0
    // becomes FC8000h.
    colours.insert(pcx[i] << 16 | pcx[i + 1] << 8 | pcx[i + 2]);
  }
  EXPECT_GT(colours.size(), 64u);
  // The ripple band (rows 55-131, columns 78-220) has something to sway.
  std::set<uint8_t> band;
  for (int y = 55; y <= 131; ++y)
    for (int x = 78; x <= 220; ++x) band.insert(pixels[320 * y + x]);
  EXPECT_GT(band.size(), 20u);
}
