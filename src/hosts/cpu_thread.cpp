/*
 * Runs the program on its own thread and passes its output to the host's thread. Present and Echo
 * fill the mailbox under the mutex, then HandOver signals; Collect empties it. An uncollected
 * frame is replaced by a newer one, while console text accumulates. RethrowFailure must follow
 * Join, because failure_ is not guarded by the mutex.
 */
#include "hosts/cpu_thread.h"

#include <pthread.h>

#include <cstdio>
#include <utility>

#include "hosts/console_text.h"

namespace hosts {

CpuThread::CpuThread(std::function<void()> wake) : wake_(std::move(wake)) {}

CpuThread::~CpuThread() {
  if (thread_.joinable()) thread_.join();
}

void CpuThread::Start(const std::function<void()>& program, const sigset_t& blocked) {
  // The new thread inherits the mask in force while it is created.
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  thread_ = std::thread([this, &program] {
    try {
      program();
    } catch (...) {
      // An exception leaving the thread function would terminate the process, so it is kept for
      // RethrowFailure.
      failure_ = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      mailbox_.programEnded = true;
    }
    HandOver();
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void CpuThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void CpuThread::RethrowFailure() {
  // The exchange clears the failure, so a second call does nothing.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void CpuThread::Present(const machine::Frame& frame) {
  {
    std::lock_guard lock(mutex_);
    mailbox_.frame = frame;
  }
  HandOver();
}

void CpuThread::Echo(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    mailbox_.echo += ConsoleTextToUtf8(bytes);
  }
  HandOver();
}

uint64_t CpuThread::KeyWanted(machine::Machine& m, bool) {
  keys_.MoveInto(m.Keys());
  return machine::kForever;
}

void CpuThread::HandOver() {
  // Callers have released the mutex by now, so wake_ may itself lead to Collect without a
  // deadlock.
  handedOver_.notify_all();
  wake_();
}

Handover CpuThread::Collect() {
  Handover taken;
  std::lock_guard lock(mutex_);
  taken.frame.swap(mailbox_.frame);
  taken.echo.swap(mailbox_.echo);
  // Copied, not taken: once set, it stays true for later calls.
  taken.programEnded = mailbox_.programEnded;
  return taken;
}

void CpuThread::EndAfterFailure(machine::Machine& m, const std::exception& why) {
  std::fflush(stdout);
  std::fprintf(stderr, "jox: %s\n", why.what());
  m.Keys().PressCtrlBreak();
  for (;;) {
    std::string echo;
    bool ended = false;
    {
      std::unique_lock lock(mutex_);
      // The predicate also catches text or an end that came before the wait; a new frame alone
      // does not end it.
      handedOver_.wait(lock, [this] { return !mailbox_.echo.empty() || mailbox_.programEnded; });
      echo.swap(mailbox_.echo);
      // Read under the same lock as the text, so the program's last output is printed before the
      // return.
      ended = mailbox_.programEnded;
    }
    PrintConsoleText(echo);
    if (ended) return;
  }
}

void PrintConsoleText(const std::string& utf8) {
  if (utf8.empty()) return;
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

}  // namespace hosts
