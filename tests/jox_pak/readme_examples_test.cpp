// The README's jox-pak examples, run as a newcomer would paste them, on a
// small game folder of the names they use.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "pak_fixture.h"

namespace {

namespace fs = std::filesystem;

// The indented lines of the README's jox-pak section, as one script.
std::string ReadmeExamples() {
  const std::string readme = jox_test::ReadFileBytes(std::string(JOX_SOURCE_DIR) + "/README.md");
  const size_t section = readme.find("\n## jox-pak");
  if (section == std::string::npos) return "";
  std::istringstream in(readme.substr(section + 1, readme.find("\n## ", section + 1) - section));
  std::string script;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("    ", 0) == 0) script += line.substr(4) + "\n";
  return script;
}

TEST(ReadmeExamples, RunAsWrittenOnTheFolderTheyName) {
  const std::string examples = ReadmeExamples();
  ASSERT_NE(examples.find("jox-pak create"), std::string::npos);
  jox_test::ScratchDirectory dir;
  for (const char* folder : {"mygame/maps", "mygame/sound", "mygame/gfx", "maps"}) fs::create_directories(dir.Path(folder));
  const std::string conback = std::string("\x04\0\0\0\x02\0\0\0", 8) + "\x01\x02\x03\x04\x05\x06\x07\x08";
  dir.Put("mygame/gfx/conback.lmp", conback);
  dir.Put("mygame/default.cfg", "bind w +forward\n");
  dir.Put("mygame/my game.cfg", "bind a b\n");
  dir.Put("mygame/maps/e1m9.bsp", "e1m9");
  dir.Put("mygame/maps/old.bsp", "old");
  dir.Put("mygame/maps/a.bsp", "a");
  dir.Put("mygame/sound/door.wav", "RIFF door");
  dir.Put("notes.txt", "notes");
  dir.Put("maps/e2m1.bsp", "e2m1");
  dir.Put("examples.sh", examples);
  // less, where the output is no terminal, passes it on; a machine may lack it.
  const auto run = jox_test::RunShell("cd " + jox_test::ShellQuote(dir.Path()) + " && PATH=" +
                                      jox_test::ShellQuote(JOX_BUILD_DIR) +
                                      ":$PATH bash -c 'less() { cat; }; set -e -o pipefail; . ./examples.sh' 2>&1");
  ASSERT_EQ(run.exitCode, 0) << examples << "\n" << run.out;
  EXPECT_NE(run.out.find("bind w +forward"), std::string::npos) << run.out;
  EXPECT_EQ(dir.Get("out/sound/door.wav"), "RIFF door");
  const auto list = jox_test::RunPak(dir.Path(), "list game.pak");
  EXPECT_NE(list.out.find("docs/readme.txt"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("maps/b.bsp"), std::string::npos) << list.out;
  EXPECT_EQ(list.out.find("maps/old.bsp"), std::string::npos) << list.out;
  EXPECT_EQ(jox_test::RunPak(dir.Path(), "check -q game.pak").exitCode, 0);
  EXPECT_NE(jox_test::RunPak(dir.Path(), "list maps.pak").out.find("maps/e2m1.bsp"), std::string::npos);
  // The .pk3 is a zip that unzip accepts; the picture went out as PNG and came back the same.
  EXPECT_EQ(jox_test::RunShell("unzip -tq " + jox_test::ShellQuote(dir.Path("game.pk3"))).exitCode, 0);
  EXPECT_EQ(dir.Get("pics/gfx/conback.lmp.png").substr(1, 3), "PNG");
  EXPECT_EQ(jox_test::RunPak(dir.Path(), "cat game.pak gfx/conback.lmp").out, conback);
  // The pipelines: names with a blank, the names of the bsp entries, and
  // the sum of their data in pack order.
  const std::string cfgs = jox_test::RunPak(dir.Path(), "list -1 cfgs.pak").out;  // in the order find gives
  EXPECT_NE(cfgs.find("mygame/my game.cfg\n"), std::string::npos) << cfgs;
  EXPECT_NE(cfgs.find("mygame/default.cfg\n"), std::string::npos) << cfgs;
  EXPECT_NE(run.out.find("maps/b.bsp\nmaps/e1m9.bsp\n"), std::string::npos) << run.out;
  const auto sum = jox_test::RunShell("printf ae1m9 | sha256sum");
  EXPECT_NE(run.out.find(sum.out), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("remove maps/b.bsp\nremove maps/e1m9.bsp\n"), std::string::npos) << run.out;
  EXPECT_NE(jox_test::RunPak(dir.Path(), "list -1 game.pak").out.find("maps/b.bsp"), std::string::npos);
}

}  // namespace
