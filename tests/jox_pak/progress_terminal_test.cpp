// The progress bar as a user sees it: jox-pak started for real with its
// standard error on a pseudo-terminal, on work that lasts (a pack written to
// a pipe that is read slowly, as over a slow network), and never when
// standard error is a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "pak_fixture.h"

namespace {

struct SlowRun {
  int status = -1;
  std::string terminal;  // what standard error showed
  uint64_t packBytes = 0;
};

// `jox-pak create - -C tree .`, standard output read 64 KiB every 10 ms;
// standard error on a pseudo-terminal, or the file `errorFile`.
SlowRun CreateToASlowReader(const std::string& dir, const std::string& errorFile = "") {
  SlowRun run;
  int master = -1;
  int slave = -1;
  if (errorFile.empty() && ::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return run;
  int out[2];
  if (::pipe(out) != 0) return run;
  const pid_t child = ::fork();
  if (child == 0) {
    const int error = errorFile.empty() ? slave : ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(error, STDERR_FILENO);
    ::dup2(out[1], STDOUT_FILENO);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execl(jox_test::kJoxPak.c_str(), "jox-pak", "create", "-", "-C", "tree", ".", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  if (slave >= 0) ::close(slave);
  char buffer[1 << 16];
  const auto drainTerminal = [&] {
    if (master < 0) return;
    pollfd ready{master, POLLIN, 0};
    while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN) != 0) {
      const ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n <= 0) break;
      run.terminal.append(buffer, static_cast<size_t>(n));
    }
  };
  for (;;) {
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    run.packBytes += static_cast<uint64_t>(n);
    drainTerminal();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::close(out[0]);
  ::waitpid(child, &run.status, 0);
  drainTerminal();
  if (master >= 0) ::close(master);
  return run;
}

class ProgressOnATerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.Path("tree"));
    std::string data(kBytes, '\0');
    std::mt19937 random(28);
    for (char& c : data) c = static_cast<char>(random());
    dir_.Put("tree/big.bin", data);
  }
  static constexpr size_t kBytes = 8u << 20;
  jox_test::ScratchDirectory dir_;
};

TEST_F(ProgressOnATerminal, ShowsWhileTheWorkLastsAndIsWipedAtItsEnd) {
  const SlowRun run = CreateToASlowReader(dir_.Path());
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.terminal;
  EXPECT_EQ(run.packBytes, 12 + kBytes + 64);
  // Some steps of the bar, each drawn over the last, then the line wiped.
  size_t steps = 0;
  for (size_t at = run.terminal.find("\r["); at != std::string::npos; at = run.terminal.find("\r[", at + 1)) ++steps;
  EXPECT_GE(steps, 2u) << run.terminal;
  EXPECT_NE(run.terminal.find("#"), std::string::npos) << run.terminal;
  EXPECT_NE(run.terminal.find(" of 8 MB"), std::string::npos) << run.terminal;
  const std::string wiped = "\r\033[K";
  ASSERT_GE(run.terminal.size(), wiped.size());
  EXPECT_EQ(run.terminal.substr(run.terminal.size() - wiped.size()), wiped) << run.terminal;
}

TEST_F(ProgressOnATerminal, NeverWhenStandardErrorIsAFile) {
  const SlowRun run = CreateToASlowReader(dir_.Path(), dir_.Path("errors"));
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
  EXPECT_EQ(run.packBytes, 12 + kBytes + 64);
  EXPECT_EQ(dir_.Get("errors"), "");
}

}  // namespace
