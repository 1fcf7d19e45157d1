// What the mount's detached process says at its end, to the jox-pak
// unmount that waits for it: the lines said once the unmount listens (the
// last commit's and the compaction's) and the exit code. The unmount makes
// a pipe and names its writing end ("PID FD INODE") in the mount root's
// attribute kReportAttribute; the mount opens it through /proc, which the
// kernel allows to the same user only.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "mount/mounted_pack.h"
#include "paklib/failure.h"

namespace pack_mount {

inline constexpr char kReportAttribute[] = "user.jox-pak.report";

// The mount's side.
class FinalWord {
 public:
  FinalWord() = default;
  ~FinalWord();
  FinalWord(const FinalWord&) = delete;
  FinalWord& operator=(const FinalWord&) = delete;

  // Opens the pipe `named` ("PID FD INODE"), beside any earlier one (an unmount
  // that was refused, or one run at the same time); 0 or an errno value.
  int Listen(const std::string& named);
  // Passes a line on to every unmount that listens.
  void Say(const std::string& line);
  void End(paklib::ExitCode code);

 private:
  std::vector<int> fds_;
};

// The unmount's side.
class FinalWordListener {
 public:
  // Fails (Io) when no pipe can be made.
  FinalWordListener();
  ~FinalWordListener();
  FinalWordListener(const FinalWordListener&) = delete;
  FinalWordListener& operator=(const FinalWordListener&) = delete;

  // What the mount is to open.
  std::string Name() const;
  // The mount holds its own writing end now: only its end is to tell EOF.
  void Heard();
  // Passes on every line said until the mount's end closes; its exit code,
  // or nullopt when it ended without saying one (it was killed).
  std::optional<paklib::ExitCode> Wait(const Say& say);

 private:
  int read_ = -1;
  int write_ = -1;
};

}  // namespace pack_mount
