// The program's CPU thread, shared by the hosts that show the machine in
// real time: the program runs on a thread of its own while the host's
// thread draws and reads keys. What the CPU thread hands over (the latest
// published frame, console text, the program's end) waits in one locked
// mailbox until the host thread collects it.
#pragma once
#include <csignal>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "machine/frame.h"

namespace hosts {

// One look at the mailbox.
struct Handover {
  std::optional<machine::Frame> frame;  // the newest frame not yet collected
  std::string echo;                     // console text as UTF-8, oldest first
  bool programEnded = false;
};

class CpuThread {
 public:
  // `wake` runs on the CPU thread after every hand-over; it must make the
  // host thread collect soon, and may be called from any thread.
  explicit CpuThread(std::function<void()> wake);
  ~CpuThread();
  CpuThread(const CpuThread&) = delete;
  CpuThread& operator=(const CpuThread&) = delete;

  // Starts `program` (which must outlive the thread) on the CPU thread with
  // `blocked` blocked there, so those signals reach the host's threads only.
  void Start(const std::function<void()>& program, const sigset_t& blocked);
  // Waits for the CPU thread to end.
  void Join();
  // After Join: rethrows what the program threw, if anything.
  void RethrowFailure();

  // CPU thread: hand over a published frame (replacing one not yet
  // collected) or console bytes (CP437).
  void Present(const machine::Frame& frame);
  void Echo(std::string_view bytes);

  // Host thread: takes everything handed over since the last call.
  Handover Collect();

 private:
  std::function<void()> wake_;
  std::thread thread_;
  std::exception_ptr failure_;
  std::mutex mutex_;
  Handover mailbox_;
};

}  // namespace hosts
