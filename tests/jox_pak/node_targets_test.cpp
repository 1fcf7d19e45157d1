// A verb that makes a file puts it in the place of a regular file or of
// nothing: a FIFO or a device node of that name is refused in words and
// left as it was (ones made here, in a scratch directory).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pak_fixture.h"
#include "support/pack_builder.h"

namespace {

struct Node {
  const char* what;
  mode_t type;
};

// The FIFO always; a device node (the one of /dev/null's numbers) where the
// test may make one.
std::vector<Node> Nodes() {
  std::vector<Node> nodes = {{"FIFO", S_IFIFO}};
  if (::geteuid() == 0) nodes.push_back({"device node", S_IFCHR});
  return nodes;
}

TEST(NodeTargets, NoVerbReplacesAFifoOrADeviceNode) {
  const std::string pack = BuildPack({{"a.txt", "aaaa"}, {"node", "entry data"}});
  struct Case {
    const char* args;
    int exitCode;
    std::string message;
  } const cases[] = {
      {"create node new.txt", 4, "jox-pak: node: is no regular file (a FIFO, a device or a socket); nothing was replaced"},
      {"rebuild real.pak node", 4,
       "jox-pak: node: is no regular file (a FIFO, a device or a socket); nothing was replaced"},
      {"extract real.pak node", 1, "node) not extracted: something that is no file is in the way at node"},
  };
  for (const Node& node : Nodes()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(node.what) + ": " + c.args);
      jox_test::ScratchDirectory dir;
      dir.Put("real.pak", pack);
      dir.Put("new.txt", "new");
      ASSERT_EQ(::mknod(dir.Path("node").c_str(), node.type | 0600, makedev(1, 3)), 0);
      const auto run = jox_test::RunPak(dir.Path(), c.args);
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      struct stat after {};
      ASSERT_EQ(::lstat(dir.Path("node").c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & S_IFMT, node.type);
      if (node.type == S_IFCHR) {
        EXPECT_EQ(after.st_rdev, makedev(1, 3));
      }
      EXPECT_EQ(dir.Get("real.pak"), pack);
    }
  }
}

}  // namespace
