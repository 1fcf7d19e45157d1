/*
 * Loads a pack from the shared data directory instead of one assembled by the test helpers, and
 * checks what the loader took from it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "load_directory_fixture.h"
#include "platform/files.h"
#include "support/files.h"

TEST_F(LoadDirectoryTest, LoadsWhatAnotherToolWrote) {
  const std::string pack = jox_test::ReadFileBytes(std::string(JOX_SHARED_DATA) + "/quakespasm.pak");
  ASSERT_FALSE(pack.empty());
  EXPECT_EQ(Load(pack).exitCode, -1);
  EXPECT_EQ(Directory.count, 8);
  // Entries count from 1; this reads the name up to its zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Directory.entries[1].name.data())), "gfx/conback.lmp");
  EXPECT_EQ(Directory.entries[1].size, 8 + 320 * 1024);
  EXPECT_EQ(FileOpenMode, 2);
}
