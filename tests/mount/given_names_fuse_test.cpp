// Names through a real mount: the compact copy the unmount makes takes the
// place of the file the mount held and of nothing else; a mount point
// reached through a link unmounts by it; an entry keeps its own name when
// an editor saves over it.
#include <gtest/gtest.h>

#include "mount_fixture.h"
#include "pack_driver.h"

namespace {

using jox_test::RealMount;

// Most of it dies once the map goes, so the unmount compacts it.
std::vector<TestEntry> MostlyOneMap() {
  return {{"maps/e1m1.bsp", std::string(300000, 'm')}, {"default.cfg", "bind k +jump\n"}};
}

// A pack reached through a link, as game folders often are: the link stays
// and leads to the compacted pack.
TEST(GivenNames, ALinkToThePackStaysAndLeadsToTheCompactedPack) {
  RealMount m(MostlyOneMap());
  ASSERT_EQ(m.Shell("mkdir store && mv p.pak store/real.pak && ln -s store/real.pak p.pak").exitCode, 0);
  ASSERT_EQ(m.Mount().exitCode, 0);
  ASSERT_EQ(m.Shell("rm m/maps/e1m1.bsp").exitCode, 0);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Shell("readlink p.pak").out, "store/real.pak\n");
  EXPECT_TRUE(m.Pack() == BuildPack({{"default.cfg", "bind k +jump\n"}})) << m.Pack().size() << " bytes";
}

// The pack moved away while mounted and another file put in its place:
// the unmount changes only the pack it held, never what now has its name.
TEST(GivenNames, TheFileThatTookThePacksNameStaysAsItIs) {
  RealMount m(MostlyOneMap());
  ASSERT_EQ(m.Mount().exitCode, 0);
  ASSERT_EQ(m.Shell("mv p.pak moved.pak && echo not a pack > p.pak && rm m/maps/e1m1.bsp").exitCode, 0);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Dir().Get("p.pak"), "not a pack\n");
  const auto files = jox_test::FilesIn(m.Dir().Get("moved.pak"));
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, (jox_test::PackFiles{{"default.cfg", "bind k +jump\n"}}));
}

TEST(GivenNames, AMountPointReachedThroughALinkUnmountsByIt) {
  RealMount m(MostlyOneMap());
  ASSERT_EQ(m.Shell("ln -s m link").exitCode, 0);
  ASSERT_EQ(m.Pak("mount p.pak link/").exitCode, 0);
  ASSERT_EQ(m.Shell("echo new > link/new.txt").exitCode, 0);
  const auto unmounted = m.Pak("unmount link");
  EXPECT_EQ(unmounted.exitCode, 0) << unmounted.out;
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  EXPECT_EQ(files->back(), (std::pair<std::string, std::string>("new.txt", "new\n")));
}

// Saved as editors save (a new file renamed over it), an entry is still
// the same entry: its name keeps its '\' levels and its directory place.
TEST(GivenNames, AnEditorsSaveKeepsTheEntrysOwnName) {
  RealMount m({{"sound\\misc\\door.wav", "wav"}, {"default.cfg", "bind k +jump\n"}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  const auto saved = m.Shell("sed -i s/wav/WAV/ m/sound/misc/door.wav");
  ASSERT_EQ(saved.exitCode, 0) << saved.out;
  ASSERT_EQ(m.Unmount().exitCode, 0);
  const auto files = jox_test::FilesIn(m.Pack());
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, (jox_test::PackFiles{{"sound\\misc\\door.wav", "WAV"}, {"default.cfg", "bind k +jump\n"}}));
}

}  // namespace
