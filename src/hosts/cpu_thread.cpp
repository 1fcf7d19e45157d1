#include "hosts/cpu_thread.h"

#include <pthread.h>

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
      failure_ = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      mailbox_.programEnded = true;
    }
    wake_();
  });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void CpuThread::Join() {
  if (thread_.joinable()) thread_.join();
}

void CpuThread::RethrowFailure() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void CpuThread::Present(const machine::Frame& frame) {
  {
    std::lock_guard lock(mutex_);
    mailbox_.frame = frame;
  }
  wake_();
}

void CpuThread::Echo(std::string_view bytes) {
  {
    std::lock_guard lock(mutex_);
    mailbox_.echo += ConsoleTextToUtf8(bytes);
  }
  wake_();
}

Handover CpuThread::Collect() {
  Handover taken;
  std::lock_guard lock(mutex_);
  taken.frame.swap(mailbox_.frame);
  taken.echo.swap(mailbox_.echo);
  taken.programEnded = mailbox_.programEnded;
  return taken;
}

}  // namespace hosts
