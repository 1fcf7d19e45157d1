// A plain cmake build on a machine without GoogleTest or Google Benchmark.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scratch_directory.h"
#include "support/shell.h"

namespace {

using Ran = jox_test::ShellRun;

// The command's standard output and error, in one.
Ran Shell(const std::string& command) { return jox_test::RunShell(command + " 2>&1"); }

class PlainBuild : public ::testing::Test {
 protected:
  // Configures the source tree as if neither library were installed.
  Ran Configure(const std::string& options) {
    // CMAKE_DISABLE_FIND_PACKAGE_<name> makes find_package report the library as not found even
    // where it is installed, so the tests give the same answer on a developer's machine. The
    // options are pasted in unquoted, so the shell splits one string into several -D arguments.
    return Shell("cmake -S " JOX_SOURCE_DIR " -B " + dir_ +
                 " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON " + options);
  }
  // Must stay declared before dir_: members initialise in declaration order, and dir_ takes its
  // path from this one.
  jox_test::ScratchDirectory scratch_{"jox-plain"};
  const std::string dir_ = scratch_.Path();
};

TEST_F(PlainBuild, WithoutTheTestLibrariesMakesJoxAndSaysWhatIsLeftOut) {
  const Ran ran = Configure("");
  // Stops here on failure, since the help target below needs a configured build tree.
  ASSERT_EQ(ran.exitCode, 0) << ran.out;
  EXPECT_NE(ran.out.find("The tests are left out: GoogleTest or Xlib is not installed"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("The benchmarks are left out: Google Benchmark is not installed"), std::string::npos);
  // The help target only lists the targets; nothing is compiled.
  const Ran targets = Shell("cmake --build " + dir_ + " --target help");
  // The newline ends the name, so a longer one such as "... jox_tests" cannot match.
  EXPECT_NE(targets.out.find("... jox\n"), std::string::npos) << targets.out;
  EXPECT_EQ(targets.out.find("_tests"), std::string::npos);
  EXPECT_EQ(targets.out.find("_bench"), std::string::npos);
}

TEST_F(PlainBuild, TestsAskedForWithoutGoogleTestFail) {
  // Benchmarks are off so that their absent library cannot be what fails the configure.
  const Ran ran = Configure("-DJOX_TESTS=ON -DJOX_BENCH=OFF");
  EXPECT_NE(ran.exitCode, 0);
  EXPECT_NE(ran.out.find("GTest"), std::string::npos) << ran.out;
}

}  // namespace
