// What a mount wrote, read by others: the full-screen program (read only
// while the mount holds the pack), a real engine and PhysicsFS.
#include <gtest/gtest.h>

#include <unistd.h>

#ifdef JOX_PHYSFS
#include <physfs.h>
#endif

#include "mount_fixture.h"
#include "pack_driver.h"
#include "support/game_server.h"

namespace {

using jox_test::RealMount;

TEST(MountReaders, TheFullScreenProgramOpensAMountedPackReadOnly) {
  RealMount m(std::vector<TestEntry>{{"default.cfg", "bind k +jump\n"}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  // Runs while the mount still holds p.pak: after an unmount the program would find nothing to
  // report.
  const auto run = m.Shell("env JOX_HOST=headless JOX_KEYS= JOX_SCREEN=screen.txt " + std::string(JOX_BINARY) + " p.pak");
  EXPECT_NE(run.out.find("Another program has this pack open: it is read only"), std::string::npos) << run.out;
  ASSERT_EQ(m.Unmount().exitCode, 0);
  // Byte for byte the freshly built pack: neither the mount, which was given no change, nor the
  // program that opened p.pak beside it altered the file.
  EXPECT_EQ(m.Pack(), BuildPack({{"default.cfg", "bind k +jump\n"}}));
}

// A game folder made through the mount: the engine runs its autoexec.cfg,
// which runs another entry written there.
TEST(MountReaders, AnEngineReadsWhatTheMountWrote) {
  const std::string engine = "/usr/games/quakespasm";
#ifndef JOX_SHARED_DATA
  GTEST_SKIP() << "the shared data folder (its engine/pop.lmp) is missing";
#else
  if (::access(engine.c_str(), X_OK) != 0) GTEST_SKIP() << engine << " is not installed";
  // The length 12 is given because the literal holds null bytes: without it the string would end
  // after WAD2, at 4 bytes.
  RealMount m({{"gfx/pop.lmp", jox_test::ReadFileBytes(std::string(JOX_SHARED_DATA) + "/engine/pop.lmp")},
               {"gfx.wad", std::string("WAD2\0\0\0\0\x0c\0\0\0", 12)}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  // sed -i writes a new file and renames it over maps/x.cfg, so the mount also has to replace an
  // existing entry by a rename.
  const auto written = m.Shell(
      "printf 'echo FIRST-MARKER\\nexec maps/x.cfg\\nquit\\n' > m/autoexec.cfg && mkdir m/maps && "
      "echo 'echo SECOND-MARKER' > m/maps/x.cfg && sed -i s/SECOND/THE-SECOND/ m/maps/x.cfg");
  ASSERT_EQ(written.exitCode, 0) << written.out;
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto run = m.Shell("mkdir -p base/id1 && cp p.pak base/id1/pak0.pak && " + jox_test::GameServer(engine + " -dedicated -basedir base"));
  EXPECT_NE(run.out.find("FIRST-MARKER"), std::string::npos) << run.out;
  // Appears only if the nested exec found maps/x.cfg and the entry holds the text sed left there,
  // not the first one.
  EXPECT_NE(run.out.find("THE-SECOND-MARKER"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("couldn't exec"), std::string::npos) << run.out;
#endif
}

#ifdef JOX_PHYSFS
TEST(MountReaders, PhysicsFsReadsEveryEntryTheMountWrote) {
  RealMount m({{"maps/e1m1.bsp", std::string(70000, 'm')}, {"sound/door.wav", "RIFF"}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  // One entry is added, one grows ("RIFF" to "RIFF more") and one goes. big.bin stays outside the
  // mount to compare with.
  ASSERT_EQ(m.Shell("head -c 300000 /dev/urandom > big.bin && mkdir m/progs && cp big.bin m/progs/big.dat && "
                    "echo -n ' more' >> m/sound/door.wav && rm m/maps/e1m1.bsp")
                .exitCode,
            0);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  ASSERT_EQ(files->size(), 2u);
  ASSERT_NE(PHYSFS_init("jox_mount_tests"), 0);
  // Without a mount point the pack sits at the root, so its entry names open unchanged.
  ASSERT_NE(PHYSFS_mount(m.Path("p.pak").c_str(), nullptr, 0), 0) << PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
  for (const auto& [name, data] : *files) {
    PHYSFS_File* file = PHYSFS_openRead(name.c_str());
    ASSERT_NE(file, nullptr) << name;
    std::string read(static_cast<size_t>(PHYSFS_fileLength(file)), '\0');
    EXPECT_EQ(PHYSFS_readBytes(file, read.data(), read.size()), static_cast<PHYSFS_sint64>(read.size())) << name;
    PHYSFS_close(file);
    EXPECT_EQ(read, data) << name;
  }
  // The loop sets two readers of the same pack against each other; this ties the data to what was
  // written. Index 1 is progs/big.dat, behind the surviving sound/door.wav.
  EXPECT_EQ((*files)[1].second, m.Dir().Get("big.bin"));
  EXPECT_EQ(PHYSFS_openRead("maps/e1m1.bsp"), nullptr);
  PHYSFS_deinit();
}
#endif

}  // namespace
