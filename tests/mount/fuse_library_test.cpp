// libfuse is loaded by a mount only: no other verb of jox-pak loads it, and
// a machine without it runs them all.
#include <gtest/gtest.h>

#include "mount/fuse_library.h"
#include "support/shell.h"

namespace {

TEST(FuseLibrary, JoxPakDoesNotLinkIt) {
  const auto needed = jox_test::RunShell("readelf -d " + std::string(JOX_BUILD_DIR) + "/jox-pak | grep NEEDED");
  ASSERT_EQ(needed.exitCode, 0);
  EXPECT_EQ(needed.out.find("libfuse"), std::string::npos) << needed.out;
}

TEST(FuseLibrary, LoadsEveryFunctionTheMountCalls) {
  std::string problem;
  const pack_mount::FuseFunctions* fuse = pack_mount::LoadFuse(problem);
  ASSERT_NE(fuse, nullptr) << problem;
  EXPECT_NE(fuse->fuse_session_new, nullptr);
  EXPECT_NE(fuse->fuse_add_direntry_plus, nullptr);
}

}  // namespace
