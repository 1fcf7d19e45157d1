// Two programs at once: while the full-screen program holds its pack, no
// verb of jox-pak puts another file in its place, and the edits made in
// the full-screen program are all in the pack afterwards.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "pak_fixture.h"
#include "support/gated_jox.h"
#include "support/pack_builder.h"

namespace {

// The file a name leads to now.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(HeldPack, NoVerbReplacesAPackTheFullScreenProgramHolds) {
  const std::string pack = BuildPack({{"a.txt", "first entry"}, {"b.txt", "second entry"}});
  const std::string refusal = "jox-pak: test.pak: another program has the pack open for changes\n";
  const struct Case {
    const char* args;
  } cases[] = {{"create test.pak new.txt"}, {"rebuild other.pak test.pak"}, {"rebuild test.pak"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    jox_test::ScratchDirectory dir;
    dir.Put("test.pak", pack);
    dir.Put("other.pak", BuildPack({{"c.txt", "theirs"}}));
    dir.Put("new.txt", "new");
    const ino_t held = InodeOf(dir.Path("test.pak"));
    // Held at key 2; F3 removes the first entry eight keys later.
    jox_test::GatedJox jox(dir.Path(), "test.pak", "x Down Up Down Up Down Up Down Up F3 +50 y Esc");
    ASSERT_TRUE(jox.ReadUntilSnapshot(2));
    const auto run = jox_test::RunPak(dir.Path(), c.args);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.err, refusal);
    EXPECT_EQ(dir.Get("test.pak"), pack);
    EXPECT_EQ(jox.Finish(), 0);
    EXPECT_EQ(InodeOf(dir.Path("test.pak")), held);
    EXPECT_EQ(jox_test::RunPak(dir.Path(), "list -1 test.pak").out, "b.txt\n");
  }
  // Once the program has ended, the same verbs replace the pack.
  jox_test::ScratchDirectory dir;
  dir.Put("test.pak", pack);
  dir.Put("new.txt", "new");
  EXPECT_EQ(jox_test::RunPak(dir.Path(), "create test.pak new.txt").exitCode, 0);
  EXPECT_EQ(dir.Get("test.pak"), BuildPack({{"new.txt", "new"}}));
}

}  // namespace
