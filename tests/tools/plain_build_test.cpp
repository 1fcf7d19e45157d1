// A plain cmake build on a machine without GoogleTest or Google Benchmark.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scratch_directory.h"

namespace {

struct Ran {
  int exitCode = -1;
  std::string output;
};

Ran Shell(const std::string& command) {
  Ran ran;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, n);
  const int status = pclose(pipe);
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

class PlainBuild : public ::testing::Test {
 protected:
  // Configures the source tree as if neither library were installed.
  Ran Configure(const std::string& options) {
    return Shell("cmake -S " JOX_SOURCE_DIR " -B " + dir_ +
                 " -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON " + options);
  }
  jox_test::ScratchDirectory scratch_{"jox-plain"};
  const std::string dir_ = scratch_.Path();
};

TEST_F(PlainBuild, WithoutTheTestLibrariesMakesJoxAndSaysWhatIsLeftOut) {
  const Ran ran = Configure("");
  ASSERT_EQ(ran.exitCode, 0) << ran.output;
  EXPECT_NE(ran.output.find("The tests are left out: GoogleTest or Xlib is not installed"), std::string::npos) << ran.output;
  EXPECT_NE(ran.output.find("The benchmarks are left out: Google Benchmark is not installed"), std::string::npos);
  const Ran targets = Shell("cmake --build " + dir_ + " --target help");
  EXPECT_NE(targets.output.find("... jox\n"), std::string::npos) << targets.output;
  EXPECT_EQ(targets.output.find("_tests"), std::string::npos);
  EXPECT_EQ(targets.output.find("_bench"), std::string::npos);
}

TEST_F(PlainBuild, TestsAskedForWithoutGoogleTestFail) {
  const Ran ran = Configure("-DJOX_TESTS=ON -DJOX_BENCH=OFF");
  EXPECT_NE(ran.exitCode, 0);
  EXPECT_NE(ran.output.find("GTest"), std::string::npos) << ran.output;
}

}  // namespace
