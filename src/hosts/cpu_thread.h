// The program's CPU thread, shared by the hosts that show the machine in
// real time: the program runs on a thread of its own while the host's
// thread draws and reads keys. It is the machine's frontend: what the CPU
// thread hands over (the latest published frame, console text, the
// program's end) waits in one locked mailbox until the host thread collects
// it, and keys the host takes wait in its queue until the buffer has room.
#pragma once
#include <condition_variable>
#include <csignal>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "hosts/pending_keys.h"
#include "machine/frame.h"
#include "machine/frontend.h"
#include "machine/machine.h"

namespace hosts {

// One look at the mailbox.
struct Handover {
  std::optional<machine::Frame> frame;  // the newest frame not yet collected
  std::string echo;                     // console text as UTF-8, oldest first
  bool programEnded = false;
};

class CpuThread final : public machine::Frontend {
 public:
  // `wake` runs on the CPU thread after every hand-over; it must make the
  // host thread collect soon.
  explicit CpuThread(std::function<void()> wake);
  ~CpuThread() override;
  CpuThread(const CpuThread&) = delete;
  CpuThread& operator=(const CpuThread&) = delete;

  // Starts `program` (which must outlive the thread) on the CPU thread with
  // `blocked` blocked there, so those signals reach the host's threads only.
  void Start(const std::function<void()>& program, const sigset_t& blocked);
  // Waits for the CPU thread to end.
  void Join();
  // After Join: rethrows what the program threw, if anything.
  void RethrowFailure();

  // Host thread: takes everything handed over since the last call.
  Handover Collect();
  // Host thread, once it cannot show the program any more: says why on
  // standard error, ends the program as Ctrl-Break does and waits for its
  // end, still printing its console text.
  void EndAfterFailure(machine::Machine& m, const std::exception& why);
  // Host thread: the keys it takes from the user.
  PendingKeys& Keys() { return keys_; }

  // Frontend, on the CPU thread.
  void Present(const machine::Frame& frame) override;
  void Echo(std::string_view bytes) override;
  uint64_t KeyWanted(machine::Machine& m, bool blocking) override;

 private:
  void HandOver();

  std::function<void()> wake_;
  std::thread thread_;
  std::exception_ptr failure_;
  PendingKeys keys_;
  std::mutex mutex_;
  std::condition_variable handedOver_;
  Handover mailbox_;
};

// Console text on standard output, at once.
void PrintConsoleText(const std::string& utf8);

}  // namespace hosts
