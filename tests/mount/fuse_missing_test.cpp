// Where FUSE is missing the verb says which part and exits 7, on any
// machine: a mount namespace of the test's own hides or locks the device.
#include <gtest/gtest.h>
#include <unistd.h>

#include "mount_fixture.h"

namespace {

using jox_test::RealMount;

TEST(FuseMissing, TheVerbSaysWhichPartAndExitsSeven) {
  if (::geteuid() != 0) GTEST_SKIP() << "hiding the FUSE device needs a mount namespace, made by root";
  const std::vector<TestEntry> entries = {{"a.txt", "a"}};
  RealMount m(entries);
  const std::string pak = jox_test::ShellQuote(jox_test::kJoxPak);
  const std::string asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
  // Each line: what the case is, the exit code, what jox-pak said.
  const auto attempt = [&](const std::string& label, const std::string& how) {
    return "said=$(" + how + pak + " mount p.pak m 2>&1); echo \"" + label + " $?: $said\"; ";
  };
  const std::string script = "mount -t tmpfs tmpfs /dev || exit 99; " + attempt("none", "") +
                             "mknod -m 600 /dev/fuse c 10 229 || exit 98; " + attempt("denied", asNobody) +
                             "chmod 666 /dev/fuse; " + attempt("no fusermount3", asNobody + "env PATH=/nonexistent ");
  const auto run = m.Shell("unshare -m sh -c " + jox_test::ShellQuote(script));
  if (run.exitCode == 99 || run.exitCode == 98) GTEST_SKIP() << "no mount namespace here: " << run.out;
  std::istringstream lines(run.out);
  std::string none, denied, noHelper;
  std::getline(lines, none);
  std::getline(lines, denied);
  std::getline(lines, noHelper);
  EXPECT_EQ(none, "none 7: jox-pak: FUSE is missing: there is no /dev/fuse (load the kernel's fuse module, or give a container "
                  "the device)") << run.out;
  EXPECT_EQ(denied, "denied 7: jox-pak: FUSE is not allowed: no permission to open /dev/fuse for reading and writing")
      << run.out;
  EXPECT_EQ(noHelper, "no fusermount3 7: jox-pak: FUSE is missing: fusermount3, which mounts for users other than root, is "
                      "not installed (Debian's fuse3 package)") << run.out;
  EXPECT_EQ(m.Pack(), BuildPack(entries));
}

}  // namespace
