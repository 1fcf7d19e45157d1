// A pack named through a symbolic link: changes in place go to the file the
// link leads to; a verb that would put a new file in the link's place says
// so and leaves link and pack as they were.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "pak_fixture.h"
#include "support/pack_builder.h"

namespace {

namespace fs = std::filesystem;

TEST(PackLinks, ANewPackIsNeverPublishedOverALink) {
  const std::string pack = BuildPack({{"a.txt", "aaaa"}, {"b.txt", "bb"}});
  for (const char* args :
       {"rebuild link.pak", "rebuild other.pak link.pak", "rebuild real.pak link.pak", "create link.pak new.txt"}) {
    jox_test::ScratchDirectory dir;
    dir.Put("real.pak", pack);
    dir.Put("other.pak", BuildPack({{"c.txt", "c"}}));
    dir.Put("new.txt", "new");
    ASSERT_EQ(::symlink("real.pak", dir.Path("link.pak").c_str()), 0);
    const auto run = jox_test::RunPak(dir.Path(), args);
    EXPECT_EQ(run.exitCode, 4) << args;
    EXPECT_NE(run.err.find("link.pak: is a symbolic link"), std::string::npos) << args << ": " << run.err;
    EXPECT_TRUE(fs::is_symlink(dir.Path("link.pak"))) << args;
    EXPECT_EQ(dir.Get("real.pak"), pack) << args;
  }
}

TEST(PackLinks, AnEditInPlaceChangesThePackTheLinkLeadsTo) {
  jox_test::ScratchDirectory dir;
  dir.Put("real.pak", BuildPack({{"a.txt", "aaaa"}, {"b.txt", "bb"}}));
  ASSERT_EQ(::symlink("real.pak", dir.Path("link.pak").c_str()), 0);
  ASSERT_EQ(jox_test::RunPak(dir.Path(), "remove link.pak a.txt").exitCode, 0);
  EXPECT_TRUE(fs::is_symlink(dir.Path("link.pak")));
  const auto list = jox_test::RunPak(dir.Path(), "list real.pak");
  EXPECT_EQ(list.out.find("a.txt"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("b.txt"), std::string::npos) << list.out;
}

}  // namespace
