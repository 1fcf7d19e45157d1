// What jox-pak unmount tells of the end of a detached mount: what its last
// steps said, and a failure (or a kill) there as its own exit code.
#include <gtest/gtest.h>

#include "mount_fixture.h"
#include "pack_driver.h"
#include "support/syscall_kills.h"

namespace {

using jox_test::RealMount;

// No room on the disk for a compact copy: the unmount says so and
// succeeds, since the pack holds every change. Needs a mount namespace of
// its own for a small tmpfs.
TEST(Unmount, SaysACompactionTheDiskHadNoRoomFor) {
  RealMount m({{"dead.bin", std::string(900000, 'd')}, {"keep.bin", std::string(1300000, 'k')}});
  const std::string pak = jox_test::kJoxPak;
  const std::string script =
      "mkdir disk && mount -t tmpfs -o size=3m tmpfs disk || exit 99; cp p.pak disk/p.pak && mkdir disk/m && "
      "head -c 500000 /dev/zero > disk/fill && " + pak + " mount disk/p.pak disk/m || exit 98; rm disk/m/dead.bin; " +
      pak + " unmount disk/m; echo \"unmount $?\"; cp disk/p.pak after.pak";
  const auto run = m.Shell("unshare -m sh -c " + jox_test::ShellQuote(script));
  if (run.exitCode == 99) GTEST_SKIP() << "no mount namespace here";
  EXPECT_NE(run.out.find("No space left on device; not compacted: the pack holds every change"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("unmount 0"), std::string::npos) << run.out;
  const auto files = jox_test::FilesIn(m.Dir().Get("after.pak"));
  ASSERT_TRUE(files) << run.out;
  EXPECT_EQ(*files, (jox_test::PackFiles{{"keep.bin", std::string(1300000, 'k')}}));
}

// Killed during its last commit, the mount has not written everything it
// was to: the unmount fails, where it reported success.
TEST(Unmount, FailsWhenTheMountIsKilledBeforeItsEnd) {
  if (!jox_test::StraceWorks()) GTEST_SKIP() << "strace cannot trace here";
  RealMount m(std::vector<TestEntry>{{"default.cfg", "bind k +jump\n"}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  ASSERT_EQ(m.Shell("echo new > m/new.txt").exitCode, 0);
  const pid_t server = m.Server();
  ASSERT_GT(server, 0);
  // Its next sync of the pack is the unmount's.
  const std::string pid = std::to_string(server);
  m.Shell("(strace -qq -o /dev/null -p " + pid + " -e inject=fdatasync:signal=KILL >/dev/null 2>&1 &) ; for i in $(seq 200); do "
          "grep -q '^TracerPid:[[:space:]]*[1-9]' /proc/" + pid + "/status && break; sleep 0.02; done");
  const auto unmounted = m.Unmount();
  EXPECT_EQ(unmounted.exitCode, 4) << unmounted.out;
  EXPECT_NE(unmounted.out.find("ended before it said that every change was written"), std::string::npos)
      << unmounted.out;
  EXPECT_TRUE(RealMount::Ended(server));
  EXPECT_EQ(jox_test::FilesIn(m.Pack())->back(), (std::pair<std::string, std::string>("new.txt", "new\n")));
}

// A script that tries to unmount until the mount is free: each refused
// try leaves the mount nothing to hold (it would run out of descriptors,
// and then fail its compaction), and the try that succeeds still hears it.
TEST(Unmount, RefusedTriesLeaveTheMountNothingToHold) {
  RealMount m(std::vector<TestEntry>{{"default.cfg", "bind k +jump\n"}});
  ASSERT_EQ(m.Mount().exitCode, 0);
  const pid_t server = m.Server();
  ASSERT_GT(server, 0);
  const std::string held = "ls /proc/" + std::to_string(server) + "/fd | wc -l";
  const auto before = m.Shell(held);
  const auto tries = m.Shell("exec 3<m/default.cfg; for i in $(seq 20); do " + jox_test::kJoxPak +
                             " unmount m >/dev/null 2>&1 && echo unmounted; done");
  EXPECT_EQ(tries.out, "");
  EXPECT_LE(std::stoi(m.Shell(held).out), std::stoi(before.out) + 1);
  EXPECT_EQ(m.Unmount().exitCode, 0);
  EXPECT_TRUE(RealMount::Ended(server));
}

}  // namespace
