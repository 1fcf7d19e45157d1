// How the host thread sleeps without polling: one pipe that wakes it when a
// frame, echo text or the program's end arrives from the CPU thread, and that
// the signal handlers write their signal numbers into.
#pragma once
#include <atomic>
#include <vector>

namespace hosts {

class WakePipe {
 public:
  // Throws std::system_error when the pipe cannot be made.
  WakePipe();
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // Any thread: wakes the waiting host thread (coalesced while one wake waits).
  void Wake();
  // Host thread: blocks until the pipe or `input` (ignored when -1) has
  // something, or `timeoutMs` passed (-1: no limit). Returns whether `input`
  // is readable or at its end, and appends every signal number that arrived
  // to `signals`.
  bool Wait(int input, std::vector<int>& signals, int timeoutMs = -1);
  // The end a signal handler writes its number into.
  int SignalEnd() const { return write_; }

 private:
  int read_ = -1;
  int write_ = -1;
  std::atomic<bool> wakePending_{false};
};

}  // namespace hosts
