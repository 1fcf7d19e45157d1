// The real program stopped part-way through a large insert: killed at any
// instant, Ctrl-Break at the name prompt, a disk that fills up. The pack
// loads afterwards with every entry it held, byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include "pack_check.h"
#include "run_jox.h"
#include "support/scratch_directory.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<TestEntry> kEntries = {
    {"maps/e1m1.bsp", std::string(3000, 'm')}, {"sound/hit.wav", "RIFF...."}, {"gfx/pal.lmp", "lmp!"}};

std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 2654435761u) >> 13);
  return s;
}

class EditProcessTest : public ::testing::Test {
 protected:
  static void Put(const std::string& path, const std::string& bytes) { jox_test::WriteFileBytes(path, bytes); }

  // Starts jox headless on test.pak in `cwd` with the key script; its
  // output goes nowhere. A file-size limit, when given, makes writes past
  // it fail as on a full disk; `raw` leaves SIGXFSZ as a shell leaves it.
  static pid_t Spawn(const std::string& cwd, const std::string& keys, std::optional<rlim_t> fileSizeLimit = {},
                     bool raw = false) {
    const std::string host = "JOX_HOST=headless", script = "JOX_KEYS=" + keys, path = "PATH=/usr/bin:/bin";
    char* const argv[] = {const_cast<char*>(JOX_BINARY), const_cast<char*>("test.pak"), nullptr};
    char* const envp[] = {const_cast<char*>(host.c_str()), const_cast<char*>(script.c_str()),
                          const_cast<char*>(path.c_str()), nullptr};
    const pid_t pid = fork();
    if (pid == 0) {
      const int null = open("/dev/null", O_RDWR);
      if (null < 0 || chdir(cwd.c_str()) != 0) _exit(126);
      dup2(null, 0);
      dup2(null, 1);
      dup2(null, 2);
      if (fileSizeLimit) {
        signal(SIGXFSZ, raw ? SIG_DFL : SIG_IGN);
        const rlimit limit{*fileSizeLimit, *fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
      }
      execve(JOX_BINARY, argv, envp);
      _exit(127);
    }
    return pid;
  }

  // Exit code, or -signal when a signal ended it.
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  jox_test::ScratchDirectory scratch_{"jox-kill"};
  const std::string dir_ = scratch_.Path();
};

}  // namespace

TEST_F(EditProcessTest, KilledAtAnyInstantOfALargeInsertThePackHoldsTheOldOrTheNewDirectory) {
  const std::string data = Pattern(8 << 20);
  Put(dir_ + "/big.bin", data);
  std::vector<TestEntry> inserted = kEntries;
  inserted.push_back({"big.bin", data});
  const PackState before = StateOf(kEntries), after = StateOf(inserted);
  const std::string keys = "F4 \"big.bin\" Enter \"big.bin\" Enter Esc";
  const std::string pack = dir_ + "/test.pak";

  Put(pack, BuildPack(kEntries));
  const auto start = Clock::now();
  ASSERT_EQ(Wait(Spawn(dir_, keys)), 0);
  const auto whole = Clock::now() - start;
  ASSERT_EQ(jox_test::ReadFileBytes(pack), BuildPack(inserted));

  int oldSeen = 0, newSeen = 0;
  constexpr int kInstants = 18;
  for (int i = 0; i < kInstants; ++i) {
    Put(pack, BuildPack(kEntries));
    const pid_t pid = Spawn(dir_, keys);
    std::this_thread::sleep_for(whole * i / kInstants);
    // A closed terminal or a polite stop ends the process as abruptly.
    kill(pid, i % 3 == 0 ? SIGTERM : i % 3 == 1 ? SIGHUP : SIGKILL);
    const int ended = Wait(pid);
    const std::string state = WhichState(jox_test::ReadFileBytes(pack), before, after);
    ASSERT_TRUE(state == "old" || state == "new") << "killed at " << i << "/" << kInstants << ": " << state;
    if (ended == 0) {
      EXPECT_EQ(jox_test::ReadFileBytes(pack), BuildPack(inserted));
    }
    (state == "old" ? oldSeen : newSeen)++;
  }
  EXPECT_GT(oldSeen, 0);
}

TEST_F(EditProcessTest, CtrlBreakAtTheNamePromptLeavesEveryEntry) {
  Put(dir_ + "/big.bin", Pattern(100000));
  const std::string pack = BuildPack(kEntries);
  Put(dir_ + "/test.pak", pack);
  const JoxRun run = RunJoxBinary(dir_, "test.pak", "F4 \"big.bin\" Enter \"half a na\" CtrlBreak");
  EXPECT_EQ(run.exitCode, 255) << run.out;
  EXPECT_EQ(WhichState(jox_test::ReadFileBytes(dir_ + "/test.pak"), StateOf(kEntries), StateOf(kEntries)), "old");
  // The next run edits the pack as usual.
  const JoxRun again = RunJoxBinary(dir_, "test.pak", "F3 +50 y Esc");
  ASSERT_EQ(again.exitCode, 0) << again.out;
  const auto records = LoadRecords(jox_test::ReadFileBytes(dir_ + "/test.pak"));
  ASSERT_TRUE(records);
  EXPECT_EQ(records->size(), 2u);
}

TEST_F(EditProcessTest, ADiskThatFillsUpDuringALargeInsertLeavesEveryEntry) {
  const std::string data = Pattern(4 << 20);
  Put(dir_ + "/big.bin", data);
  const std::string pack = BuildPack(kEntries);
  const std::string keys = "F4 \"" + std::string("C:") + dir_ + "/big.bin\" Enter \"big.bin\" Enter Esc";
  // A small file system of its own when we may mount one, else a limit on
  // the size of the files the program writes.
  const std::string disk = dir_ + "/disk";
  std::filesystem::create_directory(disk);
  const bool mounted = geteuid() == 0 && mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") == 0;
  Put(disk + "/test.pak", pack);
  const int ended = Wait(Spawn(disk, keys, mounted ? std::nullopt : std::optional<rlim_t>(1 << 20)));
  const std::string file = jox_test::ReadFileBytes(disk + "/test.pak");
  if (mounted) umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(ended, 101) << (mounted ? "tmpfs" : "file-size limit");
  EXPECT_EQ(WhichState(file, StateOf(kEntries), StateOf(kEntries)), "old");
}

TEST_F(EditProcessTest, AFileSizeLimitIsAWriteErrorNotASignal) {
  // As "ulimit -f 64" in a shell leaves it: the signal at its default.
  const std::vector<TestEntry> entries = {{"big.bin", Pattern(200000)}, {"small.txt", "small"}};
  const std::string pack = BuildPack(entries);
  Put(dir_ + "/source.bin", Pattern(100000));
  struct Case {
    const char* keys;
  } const cases[] = {
      {"F7 y +10 y \"new.pak\" Enter +10 x Esc"},
      {"F4 \"source.bin\" Enter \"in.bin\" Enter Esc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Put(dir_ + "/test.pak", pack);
    EXPECT_EQ(Wait(Spawn(dir_, c.keys, rlim_t{64 * 1024}, true)), 101);
    EXPECT_EQ(WhichState(jox_test::ReadFileBytes(dir_ + "/test.pak"), StateOf(entries), StateOf(entries)), "old");
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      EXPECT_EQ(e.path().filename().string().find("JOX$"), std::string::npos) << e.path();
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/new.pak"));
  }
}
