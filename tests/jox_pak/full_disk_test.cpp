// A change that fails on a full disk before it is made leaves the pack as
// it was and gives the room back. Needs a mount namespace of its own
// (root, or a user namespace) for a small tmpfs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "pak_fixture.h"

namespace {

TEST(FullDisk, AFailedAddLeavesThePackAndTheFreeSpaceAsTheyWere) {
  jox_test::ScratchDirectory dir;
  const std::string pack = BuildPack({{"a.txt", "a"}, {"b.txt", std::string(5000, 'b')}});
  dir.Put("pack.bin", pack);
  dir.Put("big.bin", std::string(3 << 20, 'n'));
  const std::string disk = dir.Path("disk");
  const std::string script = "mkdir " + jox_test::ShellQuote(disk) + " && mount -t tmpfs -o size=2m tmpfs " +
                             jox_test::ShellQuote(disk) + " || exit 99; cd " + jox_test::ShellQuote(disk) +
                             " && cp " + jox_test::ShellQuote(dir.Path("pack.bin")) + " t.pak && stat -f -c %a . && " +
                             jox_test::kJoxPak + " add t.pak " + jox_test::ShellQuote(dir.Path("big.bin")) +
                             " --as big.bin 2>&1; echo \"exit $?\"; stat -f -c %a .; cmp t.pak " +
                             jox_test::ShellQuote(dir.Path("pack.bin")) + " && echo same";
  const jox_test::ShellRun run = jox_test::RunShell("unshare -m sh -c " + jox_test::ShellQuote(script) + " 2>/dev/null");
  if (run.exitCode == 99 || run.out.empty()) GTEST_SKIP() << "no mount namespace here";
  std::istringstream lines(run.out);
  std::string before, message, exit, after, same;
  std::getline(lines, before);
  std::getline(lines, message);
  std::getline(lines, exit);
  std::getline(lines, after);
  std::getline(lines, same);
  EXPECT_NE(message.find("No space left on device"), std::string::npos) << run.out;
  EXPECT_EQ(message.find("the change was made"), std::string::npos) << run.out;
  EXPECT_EQ(exit, "exit 4") << run.out;
  EXPECT_EQ(after, before) << run.out;
  EXPECT_EQ(same, "same") << run.out;
}

}  // namespace
