// The pack's own name through a real mount: the compact copy the unmount
// makes takes the place of the file the mount held, and of nothing else.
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
TEST(MountedPackName, ALinkToThePackStaysAndLeadsToTheCompactedPack) {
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
TEST(MountedPackName, TheFileThatTookThePacksNameStaysAsItIs) {
  RealMount m(MostlyOneMap());
  ASSERT_EQ(m.Mount().exitCode, 0);
  ASSERT_EQ(m.Shell("mv p.pak moved.pak && echo not a pack > p.pak && rm m/maps/e1m1.bsp").exitCode, 0);
  ASSERT_EQ(m.Unmount().exitCode, 0);
  EXPECT_EQ(m.Dir().Get("p.pak"), "not a pack\n");
  const auto files = jox_test::FilesIn(m.Dir().Get("moved.pak"));
  ASSERT_TRUE(files);
  EXPECT_EQ(*files, (jox_test::PackFiles{{"default.cfg", "bind k +jump\n"}}));
}

}  // namespace
