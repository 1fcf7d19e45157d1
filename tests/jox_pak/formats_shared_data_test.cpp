// The formats on real files made by others: a game's own picture out as
// PNG and back, and a mod zipped by zip read by a real engine once it is a
// pack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "pak_fixture.h"
#include "paklib/formats/png_image.h"
#include "support/game_server.h"

namespace {

using jox_test::RunPak;
using jox_test::RunShell;
using jox_test::ShellQuote;
namespace fs = std::filesystem;

// quakespasm's console background (327688 bytes, 640 x 512 by its header),
// larger than the viewer's screen, goes out as PNG and comes back byte for
// byte.
TEST(FormatsSharedData, AGamesPictureGoesOutAsPngAndBackByteForByte) {
  const std::string pack = std::string(JOX_SHARED_DATA) + "/quakespasm.pak";
  jox_test::ScratchDirectory dir;
  fs::create_directories(dir.Path("out"));
  auto run = RunPak(dir.Path(), "extract --png " + ShellQuote(pack) + " -C out gfx/conback.lmp");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string png = dir.Get("out/gfx/conback.lmp.png");
  std::string why;
  const auto pixels =
      paklib::formats::DecodePng({reinterpret_cast<const uint8_t*>(png.data()), png.size()}, why);
  ASSERT_TRUE(pixels) << why;
  EXPECT_EQ(pixels->width, 640u);
  EXPECT_EQ(pixels->height, 512u);
  run = RunPak(dir.Path(), "create --png back.pak -C out gfx");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("640 x 512 pixels, larger than the full-screen viewer shows"), std::string::npos) << run.err;
  EXPECT_EQ(RunPak(dir.Path(), "cat back.pak gfx/conback.lmp").out,
            RunPak(dir.Path(), "cat " + ShellQuote(pack) + " gfx/conback.lmp").out);
}

// A mod zipped by zip -r, converted to a pack, runs in quakespasm: the
// pack holds what a modified game needs (gfx/pop.lmp, a gfx.wad) and the
// configs, one in a folder.
TEST(FormatsSharedData, QuakespasmRunsAModZippedByZipOnceItIsAPack) {
  const std::string engine = "/usr/games/quakespasm";
  if (access(engine.c_str(), X_OK) != 0) GTEST_SKIP() << engine << " is not installed";
  jox_test::ScratchDirectory dir;
  fs::create_directories(dir.Path("src/gfx"));
  fs::create_directories(dir.Path("src/maps"));
  fs::create_directories(dir.Path("base/id1"));
  dir.Put("src/gfx/pop.lmp", jox_test::ReadFileBytes(std::string(JOX_SHARED_DATA) + "/engine/pop.lmp"));
  dir.Put("src/gfx.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12));
  dir.Put("src/autoexec.cfg", "echo JOX_FIRST_MARKER\nexec maps/second.cfg\n");
  dir.Put("src/maps/second.cfg", "echo JOX_SECOND_MARKER\n");
  ASSERT_EQ(RunShell("cd " + ShellQuote(dir.Path("src")) + " && zip -q -r ../mod.zip .").exitCode, 0);
  ASSERT_EQ(RunPak(dir.Path(), "convert mod.zip base/id1/pak0.pak").exitCode, 0);
  const auto run = RunShell("cd " + ShellQuote(dir.Path()) + " && HOME=" + ShellQuote(dir.Path()) + " " +
                            jox_test::GameServer(engine + " -dedicated -basedir " + ShellQuote(dir.Path("base")) + " +quit") +
                            " 2>&1");
  EXPECT_NE(run.out.find("JOX_FIRST_MARKER"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("JOX_SECOND_MARKER"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("couldn't exec"), std::string::npos) << run.out;
}

}  // namespace
