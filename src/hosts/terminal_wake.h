// How the host thread sleeps without polling: one pipe that wakes it when a
// frame, echo text or the program's end arrives from the CPU thread, and that
// the signal handlers write their signal numbers into.
#pragma once
#include <atomic>
#include <csignal>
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
  // something. Returns whether `input` is readable, and appends every signal
  // number that arrived to `signals`.
  bool Wait(int input, std::vector<int>& signals);

  // Routes SIGINT, SIGTERM and SIGHUP into this pipe until Release (or
  // destruction); they must be blocked on every other thread.
  void CatchSignals();
  // Routes SIGWINCH into this pipe as well, after calling the handler that
  // is installed now (curses' own).
  void ChainResizeSignal();
  void Release();

 private:
  int read_ = -1;
  int write_ = -1;
  std::atomic<bool> wakePending_{false};
  bool caught_ = false;
  bool chained_ = false;
};

// The signals the host thread takes; the CPU thread starts with them blocked.
sigset_t HostSignals();

}  // namespace hosts
