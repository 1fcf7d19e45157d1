/*
 * Feeds built and converted PCX files to LoadPcx and checks the pixels, the palette, error.log and
 * the exit code. Load writes the file to the host directory and runs the loader on it, after SetUp
 * has set graphics mode and allocated the buffer. A file that is refused is logged and the call
 * still returns normally with -1, whereas a read past the file's end stops the program with error
 * 100.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>
#include <cstdio>
#include <cstdlib>

#include "frame_recorder.h"
#include "pcx_builder.h"
#include "platform/ports.h"
#include "program_fixture.h"
#include "toolkit/graphics_buffer.h"
#include "toolkit/palette.h"
#include "toolkit/pcx_loader.h"
#include "toolkit/screen.h"

namespace {

// Expected logs are compared whole, header included, so a log left by an earlier case would make
// the comparison fail.
const std::string kLogHeader = "Zelk96 unit error log file.\r\n---------------------------\r\n";

class PcxTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    SetGraphicsMode();
    AllocBuffer();
  }
  void TearDown() override {
    // FreeBuffer leaves the pointer null, so the check skips a buffer that is already gone. It has
    // to run before the fixture beneath is torn down.
    if (GraphicsBuffer != nullptr) FreeBuffer();
    ProgramTest::TearDown();
  }

  Ended Load(const std::string& file, uint8_t fade = 0) {
    WriteHostFile("p.pcx", file);
    return Run([fade] { LoadPcx("p.pcx", fade); });
  }

  std::string Log() { return ReadHostFile("error.log"); }
  // The explicit count keeps zero bytes, which a plain C string would end at.
  static std::string ScreenBytes(size_t from, size_t count) {
    return std::string(reinterpret_cast<const char*>(Screen()) + from, count);
  }
  // How many of the bytes from..from+count-1 differ from value.
  static size_t Differing(const uint8_t* bytes, size_t from, size_t count, uint8_t value) {
    return static_cast<size_t>(std::count_if(bytes + from, bytes + from + count, [value](uint8_t b) { return b != value; }));
  }
};

}  // namespace

TEST_F(PcxTest, RunsAndLiterals) {
  // A byte with both top bits set is a run: its low six bits are the count and the next byte is
  // the colour. 0xFF is thus a run of 63, and colour 0xC8 needs a run of one to be stored at all.
  // A count of 0 draws nothing but still takes its colour byte. 0xBF is the highest literal.
  struct Case {
    std::string data;
    std::string pixels;
  } cases[] = {
      {"\xFF\x07", std::string(63, '\x07')},
      {"\xC1\xC8", "\xC8"},
      {std::string("\xC0\x05", 2) + "\x01", "\x01"},
      {"\xBF", "\xBF"},
      {std::string("\x00\xC2\x00\x3F", 4), std::string("\x00\x00\x00\x3F", 4)},
      {"\x11\xC1", std::string("\x11\x00", 2)},  // a run byte at the end takes a 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.size());
    // No case draws 0x99, so any other value after the expected pixels means that too much was
    // written.
    FillBuffer(Screen(), 0x99);
    EXPECT_EQ(Load(PcxFile(c.data)).exitCode, -1);
    EXPECT_EQ(ScreenBytes(0, c.pixels.size()), c.pixels);
    EXPECT_EQ(Differing(Screen(), c.pixels.size(), 64000 - c.pixels.size(), 0x99), 0u);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("error.log")));
}

TEST_F(PcxTest, PaletteIsShiftedToSixBitsAndApplied) {
  std::string palette = PcxPalette();
  // Entry 1 gets 255, 4 and 3, which become 63, 1 and 0 when shifted right by two.
  palette.replace(3, 3, "\xFF\x04\x03");
  EXPECT_EQ(Load(PcxFile("\x01", {}, palette)).exitCode, -1);
  EXPECT_EQ(PaletteTable[3], 63);
  EXPECT_EQ(PaletteTable[4], 1);
  EXPECT_EQ(PaletteTable[5], 0);
  for (size_t i = 0; i < 768; ++i) {
    ASSERT_EQ(PaletteTable[i], static_cast<uint8_t>(palette[i]) >> 2) << i;
    ASSERT_EQ(M().Video().Dac()[i], PaletteTable[i]) << i;
  }
}

TEST_F(PcxTest, FadeOneRisesOverSixtyFourFramesFromBlack) {
  // Clear of the retrace, the 64 fade steps give exactly 64 frames.
  platform::WaitMicroseconds(1000);
  FrameRecorder recorder(M());
  EXPECT_EQ(Load(PcxFile("\x01"), 1).exitCode, -1);
  ASSERT_EQ(recorder.frames.size(), 64u);
  for (uint8_t v : recorder.frames[0].dac) ASSERT_EQ(v, 0);  // black while decoding
  EXPECT_EQ(recorder.frames[32].dac[3 * 200], 32);           // (200 >> 2) = 50, on its way
  for (size_t i = 0; i < 768; ++i) ASSERT_EQ(M().Video().Dac()[i], PaletteTable[i]) << i;
}

TEST_F(PcxTest, FailuresAreLoggedAndShowNothing) {
  const std::string data(1000, '\x01');
  // Header, marker and palette take 897 bytes, so 63103 data bytes make a file of exactly 64000.
  // The limit is on the file's size, not on the pixels it decodes to.
  std::string exactly64000 = PcxFile(std::string(64000 - 897, '\x02'));
  // The picture's size is last - first + 1 in 16 bits: 329 - 10 + 1 is 320, and 318 - 65535 + 1
  // wraps round to 320 as well. A window away from the origin is therefore accepted as long as its
  // size is right.
  struct Case {
    std::string name;
    std::string file;
    std::string message;  // empty: accepted
  } cases[] = {
      {"64000 bytes", exactly64000, ""},
      {"64001 bytes", PcxFile(std::string(64001 - 897, '\x02')), "PCX File too large (>64000). Use MORBLIT instead."},
      {"window at 10,10", PcxFile(data, {10, 10, 329, 209}), ""},
      {"320 x 100", PcxFile(data, {0, 0, 319, 99}), "PCX not 320x200x256..."},
      {"640 x 200", PcxFile(data, {0, 0, 639, 199}), "PCX not 320x200x256..."},
      {"window across 16 bits", PcxFile(data, {65535, 0, 318, 199}), ""},
      {"4 bits", PcxHeader({}, 10, 4) + data + '\x0C' + PcxPalette(), "PCX file header corrupted or incompatible..."},
      {"manufacturer 11", PcxHeader({}, 11) + data + '\x0C' + PcxPalette(), "PCX file header corrupted or incompatible..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Path("error.log"));
    // A black screen and a known colour in entry 1 make it visible if a refused file changes
    // either.
    FillBuffer(Screen(), 0);
    SetDacColour(1, 7, 7, 7);
    EXPECT_EQ(Load(c.file).exitCode, -1);
    if (c.message.empty()) {
      EXPECT_FALSE(std::filesystem::exists(Path("error.log")));
      EXPECT_NE(Screen()[0], 0);
    } else {
      EXPECT_EQ(Log(), kLogHeader + c.message + "\r\n");
      EXPECT_EQ(Differing(Screen(), 0, 64000, 0), 0u);
      EXPECT_EQ(M().Video().Dac()[3], 7);  // the palette untouched
      // Accepted files come before refused ones in the list, so this also demands that no earlier
      // picture is left in the buffer.
      EXPECT_EQ(Differing(GraphicsBuffer, 0, 64000, 0), 0u);
    }
  }
}

TEST_F(PcxTest, MissingFileIsLogged) {
  EXPECT_EQ(Run([] { LoadPcx("none.pcx", 1); }).exitCode, -1);
  EXPECT_EQ(Log(), kLogHeader + "PCX File not found\r\n");
}

TEST_F(PcxTest, MissingMarkerKeepsTheTablesOldContent) {
  PaletteTable.fill(0);
  PaletteTable[3] = 200;
  std::string file = PcxFile("\xC3\x01");
  // The marker stands just before the 768 palette bytes, 769 from the end. With 11 there instead
  // of 12 the picture is still drawn, but in the colours already in the table: 200 is shifted to
  // 50.
  file[file.size() - 769] = 11;
  EXPECT_EQ(Load(file).exitCode, -1);
  EXPECT_EQ(Log(), kLogHeader + "PCX palette not found in correct location\r\n");
  EXPECT_EQ(ScreenBytes(0, 4), std::string("\x01\x01\x01\x00", 4));
  EXPECT_EQ(PaletteTable[3], 50);  // still shifted
  EXPECT_EQ(M().Video().Dac()[3], 50);
}

TEST_F(PcxTest, FileOf897BytesDecodesNothing) {
  FillBuffer(Screen(), 0x44);
  // 128 bytes of header, the marker and 768 of palette leave no picture data, yet the palette is
  // still loaded.
  const std::string file = PcxFile("");
  ASSERT_EQ(file.size(), 897u);
  EXPECT_EQ(Load(file).exitCode, -1);
  EXPECT_EQ(Differing(Screen(), 0, 64000, 0x44), 0u);
  EXPECT_EQ(PaletteTable[4], 254 >> 2);
}

TEST_F(PcxTest, FilesTooShortForTheirReadsEndWithError100) {
  // The first file is one byte short of a header. The second has a whole header, but its 828 bytes
  // are fewer than the 897 that header, marker and palette need.
  EXPECT_EQ(Load(PcxHeader().substr(0, 127)).exitCode, 100);
  EXPECT_EQ(Load(PcxHeader() + std::string(700, '\x01')).exitCode, 100);
}

TEST_F(PcxTest, DataDecodingPastTheScreenIsDropped) {
  // 1100 runs of 63: 69300 pixels. A 16-bit write position would wrap at
  // 65536 and paint the first row again.
  std::string data = "\xFF\x01";
  for (int i = 0; i < 1099; ++i) data += "\xFF\x02";
  data += "\x05";
  EXPECT_EQ(Load(PcxFile(data)).exitCode, -1);
  EXPECT_EQ(ScreenBytes(0, 63), std::string(63, '\x01'));
  // The closing 5 falls past the screen and may show up nowhere.
  EXPECT_EQ(Differing(Screen(), 63, 64000 - 63, 2), 0u);
}

namespace {

// The ImageMagick converter, under the names Debian installs it by.
std::string ImageMagick() {
  for (const char* name : {"convert-im6.q16", "convert-im6", "magick", "convert"}) {
    // Another program may be called convert, so the version line is checked too. The pipeline's
    // status is that of grep, 0 only on a match.
    const std::string probe = std::string(name) + " -version 2>/dev/null | grep -q \"^Version: ImageMagick\"";
    if (std::system(probe.c_str()) == 0) return name;
  }
  return "";
}

}  // namespace

TEST_F(PcxTest, PicturesWrittenByImageMagickDecodeToTheirPixelsAndPalette) {
  const std::string convert = ImageMagick();
  ASSERT_FALSE(convert.empty()) << "ImageMagick is missing: scripts/setup.sh installs it";
  // 200 colours in runs of 8 and rows of 10, with a run across each row's end.
  std::string ppm = "P6\n320 200\n255\n";
  std::vector<std::array<uint8_t, 3>> source;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) {
      // Green is 255 - k, so different k never share a colour. Pixel (100, 50) has k = 13 + 15 =
      // 28 and the colour 12, 227, 112, since 28 * 37 = 1036 wraps to 12.
      const int k = ((x + 4) / 8 + (y / 10) * 3) % 200;
      const std::array<uint8_t, 3> rgb = {static_cast<uint8_t>(k * 37), static_cast<uint8_t>(255 - k),
                                          static_cast<uint8_t>(k * 4 % 256)};
      source.push_back(rgb);
      ppm.append(reinterpret_cast<const char*>(rgb.data()), 3);
    }
  WriteHostFile("source.ppm", ppm);
  const std::string command = convert + " " + Path("source.ppm") + " -type Palette " + Path("p.pcx");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  const std::string file = ReadHostFile("p.pcx");
  // The loader would refuse a larger file and would keep its old colours without the marker, so
  // both are settled before decoding.
  ASSERT_LE(file.size(), 64000u);
  ASSERT_EQ(file[file.size() - 769], '\x0C');
  EXPECT_EQ(Run([] { LoadPcx("p.pcx", 0); }).exitCode, -1);
  EXPECT_FALSE(std::filesystem::exists(Path("error.log")));
  for (size_t i = 0; i < 768; ++i)
    ASSERT_EQ(PaletteTable[i], static_cast<uint8_t>(file[file.size() - 768 + i]) >> 2) << i;
  // The converter numbers the colours as it likes, so pixels are compared through the palette and
  // not by index, in the six bits the table keeps.
  for (size_t p = 0; p < 64000; ++p) {
    const uint8_t index = Screen()[p];
    for (size_t c = 0; c < 3; ++c)
      ASSERT_EQ(PaletteTable[3 * index + c], source[p][c] >> 2) << "pixel " << p % 320 << "," << p / 320;
  }
}
