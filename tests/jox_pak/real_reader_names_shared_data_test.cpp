// What a real engine reads, against what jox-pak reads: of a name given
// twice quakespasm reads the first entry, as jox-pak does; a name of 56
// bytes it cannot open at all, which is why jox-pak makes none.
#include <gtest/gtest.h>

#include <filesystem>

#include "pak_fixture.h"
#include "support/game_server.h"

namespace {

using jox_test::RunPak;
namespace fs = std::filesystem;

const char kEngine[] = "/usr/games/quakespasm";

class RealReader : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kEngine)) GTEST_SKIP() << kEngine << " is not installed";
    fs::create_directories(dir_.Path("game/id1"));
  }

  // A pack the engine takes as a game of its own: the table it checks and
  // an empty WAD, then `entries`; autoexec.cfg runs `script` and quits.
  void PutGame(const std::string& script, std::vector<TestEntry> entries) {
    const std::string wad = std::string("WAD2") + std::string(4, '\0') + std::string("\x0c\0\0\0", 4);
    entries.insert(entries.begin(), {{"gfx/pop.lmp", jox_test::ReadFileBytes(std::string(JOX_SHARED_DATA) + "/engine/pop.lmp")},
                                     {"gfx.wad", wad},
                                     {"autoexec.cfg", script + "\nquit\n"}});
    dir_.Put("game/id1/pak0.pak", BuildPack(entries));
  }

  std::string Engine() {
    return jox_test::RunShell(jox_test::GameServer(std::string(kEngine) + " -dedicated -basedir " +
                                                  ShellQuote(dir_.Path("game"))) +
                              " 2>&1")
        .out;
  }

  jox_test::ScratchDirectory dir_;
};

TEST_F(RealReader, ADuplicatedNameReadsAsTheEngineReadsIt) {
  PutGame("exec dup.cfg", {{"dup.cfg", "echo FIRST_OF_TWO\n"}, {"other.cfg", "echo OTHER\n"}, {"dup.cfg", "echo SECOND_OF_TWO\n"}});
  const std::string engine = Engine();
  ASSERT_NE(engine.find("execing dup.cfg"), std::string::npos) << engine;
  EXPECT_NE(engine.find("FIRST_OF_TWO"), std::string::npos) << engine;
  EXPECT_EQ(engine.find("SECOND_OF_TWO"), std::string::npos) << engine;
  EXPECT_EQ(RunPak(dir_.Path(), "cat game/id1/pak0.pak dup.cfg").out, "echo FIRST_OF_TWO\n");
  fs::create_directories(dir_.Path("out"));
  auto run = RunPak(dir_.Path(), "extract game/id1/pak0.pak -C out");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(dir_.Get("out/dup.cfg"), "echo FIRST_OF_TWO\n");
  EXPECT_EQ(run.err,
            "jox-pak: game/id1/pak0.pak: entry 6 (dup.cfg) not written: entry 4 has that name, and it is the one read\n");
  run = RunPak(dir_.Path(), "check game/id1/pak0.pak");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("entry 6 (dup.cfg): note: its name is that of entry 4"), std::string::npos) << run.out;
  // Removing the name removes both entries, and the engine finds none.
  run = RunPak(dir_.Path(), "remove game/id1/pak0.pak dup.cfg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "jox-pak: game/id1/pak0.pak: dup.cfg: 2 entries have that name; all are removed\n");
  EXPECT_NE(Engine().find("couldn't exec dup.cfg"), std::string::npos);
}

TEST_F(RealReader, TheEngineCannotOpenANameOf56BytesAndJoxPakMakesNone) {
  const std::string full = std::string(52, 'n') + ".cfg";
  const std::string shorter = std::string(51, 'n') + ".cfg";
  PutGame("exec " + shorter + "\nexec " + full, {{shorter, "echo SHORT_RAN\n"}, {full, "echo FULL_RAN\n"}});
  const std::string engine = Engine();
  EXPECT_NE(engine.find("SHORT_RAN"), std::string::npos) << engine;
  EXPECT_EQ(engine.find("FULL_RAN"), std::string::npos) << engine;
  EXPECT_NE(engine.find("couldn't exec " + full), std::string::npos) << engine;
  // jox-pak warns of the entry, still reads it, and makes no such name.
  auto run = RunPak(dir_.Path(), "check game/id1/pak0.pak");
  EXPECT_NE(run.out.find("warning: its name fills all 56 bytes"), std::string::npos) << run.out;
  EXPECT_EQ(RunPak(dir_.Path(), "cat game/id1/pak0.pak " + full).out, "echo FULL_RAN\n");
  dir_.Put("x.cfg", "echo X\n");
  run = RunPak(dir_.Path(), "add game/id1/pak0.pak x.cfg --as " + std::string(52, 'm') + ".cfg");
  EXPECT_EQ(run.exitCode, 5);
  // Renamed by jox-pak to 55 bytes, and named so by a script jox-pak put
  // in, the entry runs.
  const std::string renamed = std::string(50, 'r') + ".cfg";
  ASSERT_EQ(RunPak(dir_.Path(), "rename game/id1/pak0.pak " + full + " " + renamed).exitCode, 0);
  dir_.Put("autoexec.cfg", "exec " + renamed + "\nquit\n");
  ASSERT_EQ(RunPak(dir_.Path(), "add game/id1/pak0.pak autoexec.cfg").exitCode, 0);
  EXPECT_NE(Engine().find("FULL_RAN"), std::string::npos);
}

}  // namespace
