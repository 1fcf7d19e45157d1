// Pictures out of a pack as PNG files and back, as a modder edits them:
// exported, compared with what the full-screen viewer shows, changed in an
// image editor (ImageMagick here) and put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "hosts/dac_colour.h"
#include "hosts/headless/snapshot.h"
#include "pak_fixture.h"
#include "paklib/formats/palette.h"
#include "paklib/formats/png_image.h"
#include "support/pack_builder.h"

namespace {

using jox_test::RunPak;
using jox_test::RunShell;
using jox_test::ShellQuote;
namespace fs = std::filesystem;
namespace formats = paklib::formats;

std::string Lmp(uint32_t width, uint32_t height, const std::string& pixels) { return Le(width, 4) + Le(height, 4) + pixels; }

std::string Pattern(size_t count, int step) {
  std::string pixels;
  for (size_t i = 0; i < count; ++i) pixels += static_cast<char>((i * static_cast<size_t>(step)) % 251 + 1);
  return pixels;
}

// A palette file whose 256 colours all differ.
std::string DistinctPalette() {
  std::string palette;
  for (int i = 0; i < 256; ++i) palette += {static_cast<char>(i), static_cast<char>(255 - i), static_cast<char>(i * 7)};
  return palette;
}

formats::PngPixels ReadPng(const std::string& path) {
  const std::string bytes = jox_test::ReadFileBytes(path);
  std::string why;
  const auto png = formats::DecodePng({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, why);
  EXPECT_TRUE(png) << path << ": " << why;
  return png.value_or(formats::PngPixels{});
}

class Pictures : public ::testing::Test {
 protected:
  void MakePack(const std::string& name, const std::vector<TestEntry>& entries) const {
    std::ofstream out(dir_.Path(name), std::ios::binary);
    PackWriter pack(out);
    for (const TestEntry& entry : entries) pack.Add(entry.name, entry.data);
    pack.Finish();
  }

  jox_test::ScratchDirectory dir_{"jox-pictures"};
};

TEST_F(Pictures, ExtractPngWritesEveryPictureAsPngAndEverythingElseAsItIs) {
  const std::string title = jox_test::ReadFileBytes(std::string(JOX_BUILD_DIR) + "/demo/jox.pcx");
  const std::string demo = jox_test::ReadFileBytes(std::string(JOX_BUILD_DIR) + "/demo/demo.pak");
  dir_.Put("demo.pak", demo);
  ASSERT_EQ(RunPak(dir_.Path(), "extract demo.pak -C . gfx/base.wad").exitCode, 0);
  MakePack("p.pak", {{"gfx/face.lmp", Lmp(5, 3, Pattern(15, 3))},
                     {"gfx/colormap.lmp", Lmp(5, 3, Pattern(14, 3))},  // one byte short: no picture
                     {"title.pcx", title},
                     {"gfx.wad", dir_.Get("gfx/base.wad")},
                     {"maps/e1m1.bsp", "bsp"}});
  fs::create_directories(dir_.Path("out"));
  const auto run = RunPak(dir_.Path(), "extract --png p.pak -C out");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(dir_.Path("out/gfx/face.lmp")));
  EXPECT_FALSE(fs::exists(dir_.Path("out/title.pcx")));
  EXPECT_EQ(dir_.Get("out/gfx/colormap.lmp"), Lmp(5, 3, Pattern(14, 3)));
  EXPECT_EQ(dir_.Get("out/gfx.wad"), dir_.Get("gfx/base.wad"));
  EXPECT_EQ(dir_.Get("out/maps/e1m1.bsp"), "bsp");

  // The picture by its indices, with the viewer's palette as it shows it.
  const formats::PngPixels face = ReadPng(dir_.Path("out/gfx/face.lmp.png"));
  EXPECT_TRUE(face.indexed);
  EXPECT_EQ(face.width, 5u);
  EXPECT_EQ(std::string(face.pixels.begin(), face.pixels.end()), Pattern(15, 3));
  EXPECT_EQ(face.palette, formats::ViewerPalette());
  EXPECT_EQ(face.alpha[255], 255);

  // The PCX with its own palette.
  const formats::PngPixels pcx = ReadPng(dir_.Path("out/title.pcx.png"));
  EXPECT_EQ(pcx.width, 320u);
  EXPECT_EQ(pcx.height, 200u);
  const size_t trailer = title.size() - 768;
  EXPECT_EQ(pcx.palette[2], (formats::Rgb{static_cast<uint8_t>(title[trailer + 6]),
                                          static_cast<uint8_t>(title[trailer + 7]),
                                          static_cast<uint8_t>(title[trailer + 8])}));

  // The wad's picture lumps, one PNG each.
  for (const char* lump : {"conchars", "disc", "pause", "sb_health"})
    EXPECT_TRUE(fs::exists(dir_.Path(std::string("out/gfx.wad.d/") + lump + ".png"))) << lump;
}

TEST_F(Pictures, ThePaletteIsThePacksOwnElseTheFileGivenElseTheViewers) {
  const std::string own = DistinctPalette();
  std::string given = own;
  std::reverse(given.begin(), given.end());
  dir_.Put("given.pal", given);
  MakePack("own.pak", {{"gfx/palette.lmp", own}, {"a.lmp", Lmp(2, 1, "\x01\xff")}});
  MakePack("none.pak", {{"a.lmp", Lmp(2, 1, "\x01\xff")}});
  const auto palette = [](const std::string& bytes) { return *formats::PaletteFromFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}); };
  struct Case {
    std::string args;
    formats::Palette expected;
    uint8_t alpha255;
  } cases[] = {
      {"own.pak --palette given.pal", palette(own), 255},
      {"none.pak --palette given.pal --transparent", palette(given), 0},
      {"none.pak", formats::ViewerPalette(), 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto run = RunPak(dir_.Path(), "cat --png " + c.args + " a.lmp >out.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const formats::PngPixels png = ReadPng(dir_.Path("out.png"));
    EXPECT_EQ(png.palette, c.expected);
    EXPECT_EQ(png.alpha[255], c.alpha255);
    EXPECT_EQ(png.pixels, (std::vector<uint8_t>{1, 255}));
  }
  // cat --png names what is no picture and writes nothing for it.
  const auto run = RunPak(dir_.Path(), "cat --png own.pak gfx/palette.lmp");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("no .lmp or .pcx picture"), std::string::npos) << run.err;
}

// The screen snapshot of the viewer showing the highlighted (last) entry.
std::optional<hosts::Snapshot> ViewedPicture(const std::string& dir, const std::string& pack) {
  const std::string screens = dir + "/screens.txt";
  const auto shown = RunShell("cd " + ShellQuote(dir) + " && JOX_HOST=headless JOX_KEYS='F5 Esc' JOX_SCREEN=" +
                              ShellQuote(screens) + " " + JOX_BINARY + " " + ShellQuote(pack) + " </dev/null 2>&1");
  EXPECT_EQ(shown.exitCode, 0) << shown.out;
  const auto snapshots = hosts::ReadSnapshots(jox_test::ReadFileBytes(screens));
  if (!snapshots) return std::nullopt;
  for (const hosts::Snapshot& s : *snapshots)
    if (s.frame.mode == 0x13) return s;
  return std::nullopt;
}

// A lump's name is CP437 as an entry's is: its PNG has the host's UTF-8 name.
TEST_F(Pictures, AWadLumpsPngHasItsNameInUtf8) {
  const std::string lump = Lmp(2, 2, "\x01\x02\x03\x04");
  std::string name = "caf\x82";
  name.resize(16, '\0');
  const std::string wad = "WAD2" + Le(1, 4) + Le(12 + static_cast<uint32_t>(lump.size()), 4) + lump + Le(12, 4) +
                          Le(static_cast<uint32_t>(lump.size()), 4) + Le(static_cast<uint32_t>(lump.size()), 4) +
                          std::string("B\0\0\0", 4) + name;
  MakePack("w.pak", {{"gfx.wad", wad}});
  fs::create_directories(dir_.Path("out"));
  const auto run = RunPak(dir_.Path(), "extract --png w.pak -C out");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ReadPng(dir_.Path("out/gfx.wad.d/caf\xc3\xa9.png")).pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
}

// The picture as exported is what the viewer shows: each pixel's colour in
// the PNG is the colour the screen shows for that pixel through the DAC.
TEST_F(Pictures, ExportedColoursAreTheViewersScreenPixelForPixel) {
  const uint32_t width = 64, height = 40;
  std::string pixels;
  for (uint32_t i = 0; i < width * height; ++i) pixels += static_cast<char>(i % 256);
  MakePack("v.pak", {{"gfx/all.lmp", Lmp(width, height, pixels)}});
  const std::optional<hosts::Snapshot> graphics = ViewedPicture(dir_.Path(), "v.pak");
  ASSERT_TRUE(graphics);
  ASSERT_EQ(RunPak(dir_.Path(), "cat --png v.pak gfx/all.lmp >all.png").exitCode, 0);
  const formats::PngPixels png = ReadPng(dir_.Path("all.png"));
  ASSERT_EQ(png.width, width);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const formats::Rgb exported = png.palette[png.pixels[y * width + x]];
      const hosts::Rgb screen = hosts::DacColour(graphics->frame.dac, graphics->frame.pixels[y * 320 + x]);
      ASSERT_EQ(exported, (formats::Rgb{screen.r, screen.g, screen.b})) << x << "," << y;
    }
}

TEST_F(Pictures, AnExportedPictureGoesBackByteForByteAndAnEditedOneByTheNearestColours) {
  const std::string face = Lmp(6, 4, Pattern(24, 5));
  const std::string wide = Lmp(330, 2, Pattern(660, 1));
  MakePack("p.pak", {{"gfx/palette.lmp", DistinctPalette()}, {"gfx/face.lmp", face}, {"gfx/wide.lmp", wide},
                     {"gfx.wad", "WAD2" + Le(0, 4) + Le(12, 4)}});
  fs::create_directories(dir_.Path("out"));
  ASSERT_EQ(RunPak(dir_.Path(), "extract --png p.pak -C out").exitCode, 0);
  fs::create_directories(dir_.Path("out/gfx.wad.d"));
  dir_.Put("out/gfx.wad.d/stray.png", "whatever");
  // Every picture back as it was; the .wad.d folder is left out, said.
  auto run = RunPak(dir_.Path(), "create --png back.pak -C out gfx gfx.wad gfx.wad.d");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("gfx.wad.d/ left out"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("330 x 2 pixels, larger than the full-screen viewer shows"), std::string::npos) << run.err;
  EXPECT_EQ(RunPak(dir_.Path(), "cat back.pak gfx/face.lmp").out, face);
  EXPECT_EQ(RunPak(dir_.Path(), "cat back.pak gfx/wide.lmp").out, wide);
  EXPECT_EQ(RunPak(dir_.Path(), "list -1 back.pak").out, "gfx/face.lmp\ngfx/palette.lmp\ngfx/wide.lmp\ngfx.wad\n");

  // An editor saves in true colour with one pixel painted pure red and one
  // made transparent: the rest keep their indices (the colours all differ),
  // the red one takes the nearest colour of the pack's palette, the
  // transparent one colour 255.
  const auto edited = RunShell("cd " + ShellQuote(dir_.Path("out/gfx")) +
                               " && convert face.lmp.png -alpha set -fill '#ff0000' -draw 'point 0,0'"
                               " -fill none -draw 'color 1,0 point' PNG32:edit.png && mv edit.png face.lmp.png");
  ASSERT_EQ(edited.exitCode, 0) << edited.out;
  EXPECT_FALSE(ReadPng(dir_.Path("out/gfx/face.lmp.png")).indexed);
  run = RunPak(dir_.Path(), "add --png back.pak -C out gfx/face.lmp.png");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string back = RunPak(dir_.Path(), "cat back.pak gfx/face.lmp").out;
  ASSERT_EQ(back.size(), face.size());
  const formats::Palette palette = *formats::PaletteFromFile(
      {reinterpret_cast<const uint8_t*>(DistinctPalette().data()), 768});
  EXPECT_EQ(static_cast<uint8_t>(back[8]), formats::NearestColour(palette, {255, 0, 0}));
  EXPECT_EQ(static_cast<uint8_t>(back[9]), 255);
  EXPECT_EQ(back.substr(10), face.substr(10));
}

// Edited in an editor and put back, the picture is what the viewer then
// shows: the painted pixel in the nearest colour, the rest as they were.
TEST_F(Pictures, AnEditedPicturePutBackIsWhatTheViewerShows) {
  const uint32_t width = 16, height = 8;
  MakePack("e.pak", {{"gfx/palette.lmp", DistinctPalette()}, {"gfx/edit.lmp", Lmp(width, height, Pattern(128, 7))}});
  fs::create_directories(dir_.Path("out"));
  ASSERT_EQ(RunPak(dir_.Path(), "extract --png e.pak -C out gfx/edit.lmp").exitCode, 0);
  const auto edited = RunShell("cd " + ShellQuote(dir_.Path("out/gfx")) +
                               " && convert edit.lmp.png -fill '#00ff00' -draw 'point 3,2' PNG24:x.png && mv x.png edit.lmp.png");
  ASSERT_EQ(edited.exitCode, 0) << edited.out;
  ASSERT_EQ(RunPak(dir_.Path(), "add --png e.pak -C out gfx/edit.lmp.png").exitCode, 0);
  const std::optional<hosts::Snapshot> graphics = ViewedPicture(dir_.Path(), "e.pak");
  ASSERT_TRUE(graphics);
  const std::string original = Pattern(128, 7);
  const std::string own = DistinctPalette();
  const formats::Palette palette = *formats::PaletteFromFile({reinterpret_cast<const uint8_t*>(own.data()), own.size()});
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t expected = x == 3 && y == 2 ? formats::NearestColour(palette, {0, 255, 0})
                                                : static_cast<uint8_t>(original[y * width + x]);
      ASSERT_EQ(graphics->frame.pixels[y * 320 + x], expected) << x << "," << y;
    }
}

}  // namespace
