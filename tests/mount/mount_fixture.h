// A real mount of a pack in a scratch folder, made and ended by the built
// jox-pak as a user's shell does; never left behind by a test.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "mount/mount_points.h"
#include "support/files.h"
#include "support/pack_builder.h"
#include "support/scratch_directory.h"
#include "support/shell.h"

namespace jox_test {

inline const std::string kJoxPak = std::string(JOX_BUILD_DIR) + "/jox-pak";

struct Run {
  int exitCode = -1;
  std::string out;  // standard output and error
};

class RealMount {
 public:
  // The pack at DIR/p.pak, holding `entries`, with an empty folder DIR/m.
  explicit RealMount(const std::vector<TestEntry>& entries) : dir_("jox-mount") {
    dir_.Put("p.pak", BuildPack(entries));
    Shell("mkdir m");
  }
  ~RealMount() {
    // However the test ended, nothing stays mounted.
    for (int i = 0; i < 3 && Shell("mountpoint -q m || grep -qF ' " + Path("m") + " ' /proc/self/mountinfo").exitCode == 0; ++i)
      Shell(kJoxPak + " unmount m || umount -l m");
  }
  RealMount(const RealMount&) = delete;
  RealMount& operator=(const RealMount&) = delete;

  // A command run by the shell in DIR, its two outputs together.
  Run Shell(const std::string& command) const {
    const ShellRun run = RunShell("cd " + ShellQuote(dir_.Path()) + " && { " + command + " ; } 2>&1 </dev/null");
    return {run.exitCode, run.out};
  }
  Run Pak(const std::string& arguments) const { return Shell(kJoxPak + " " + arguments); }
  Run Mount(const std::string& options = "") const { return Pak("mount " + options + " p.pak m"); }
  Run Unmount() const { return Pak("unmount m"); }

  std::string Path(const std::string& name) const { return dir_.Path(name); }
  std::string Pack() const { return dir_.Get("p.pak"); }
  const ScratchDirectory& Dir() const { return dir_; }

  // The process that serves the live mount, or -1.
  pid_t Server() const { return pack_mount::ServerOf(Path("m")).value_or(-1); }

  // Whether a process has ended (a zombie nobody reaps has).
  static bool Ended(pid_t pid) {
    const std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
  }

  // Waits until `check` holds, for up to ten seconds.
  template <typename Check>
  static bool Eventually(Check check) {
    for (int i = 0; i < 1000; ++i) {
      if (check()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  ScratchDirectory dir_;
};

}  // namespace jox_test
