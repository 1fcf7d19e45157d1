#include "hosts/terminal/terminal_signals.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace hosts {
namespace {

// A signal handler can reach only file-scope state.
std::atomic<int> signalPipe{-1};

// Faults: the handler restores the terminal and the default action ends us.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
std::atomic<bool> restoreSet{false};
int restoreFd = -1;
char restoreText[256];
size_t restoreLength = 0;
termios restoreMode;

// Every signal whose default action ends, stops, continues or resizes a
// process, except the faults and SIGKILL/SIGSTOP.
std::vector<int> Routed() {
  std::vector<int> numbers = {SIGINT,  SIGWINCH, SIGTSTP, SIGCONT, SIGTERM,   SIGHUP,  SIGQUIT, SIGUSR1,
                              SIGUSR2, SIGALRM,  SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,
                              SIGPWR,  SIGSTKFLT};
  for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) numbers.push_back(n);
  return numbers;
}

struct Saved {
  int number;
  struct sigaction action;
};
std::vector<Saved> saved;

void OnSignal(int number) {
  const int fd = signalPipe.load();
  if (fd < 0) return;
  const int savedErrno = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
  errno = savedErrno;
}

void OnFault(int number) {
  if (restoreSet.load()) {
    [[maybe_unused]] ssize_t n = write(restoreFd, restoreText, restoreLength);
    tcsetattr(STDIN_FILENO, TCSANOW, &restoreMode);
  }
  signal(number, SIG_DFL);
  raise(number);
}

void Install(int number, void (*handler)(int), int flags, struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(number, &action, previous);
}

bool IsDefault(const struct sigaction& a) { return !(a.sa_flags & SA_SIGINFO) && a.sa_handler == SIG_DFL; }
bool IsIgnored(const struct sigaction& a) { return !(a.sa_flags & SA_SIGINFO) && a.sa_handler == SIG_IGN; }

}  // namespace

SignalAction ActionOf(int number) {
  switch (number) {
    case SIGINT: return SignalAction::Break;
    case SIGWINCH: return SignalAction::Resize;
    case SIGTSTP: return SignalAction::Suspend;
    case SIGCONT: return SignalAction::Resume;
    default: return SignalAction::End;
  }
}

sigset_t HostSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : Routed()) sigaddset(&set, number);
  return set;
}

void SignalRoute::Catch(int fd) {
  Release();
  signalPipe.store(fd);
  for (int number : Routed()) {
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    if (IsIgnored(before)) {
      if (number == SIGTSTP) canStop_ = false;
      continue;
    }
    saved.push_back({number, before});
    Install(number, OnSignal, SA_RESTART, nullptr);
  }
  // Only where nobody else handles faults (the sanitizers do).
  for (int number : kFaults) {
    struct sigaction before {};
    sigaction(number, nullptr, &before);
    if (!IsDefault(before)) continue;
    saved.push_back({number, before});
    Install(number, OnFault, SA_NODEFER | SA_RESETHAND, nullptr);
  }
  caught_ = true;
}

void SignalRoute::Release() {
  if (!caught_) return;
  for (const Saved& s : saved) sigaction(s.number, &s.action, nullptr);
  saved.clear();
  signalPipe.store(-1);
  caught_ = false;
}

void SignalRoute::StopHere() {
  if (!canStop_) return;
  struct sigaction ours {};
  Install(SIGTSTP, SIG_DFL, 0, &ours);
  // The whole job, as the terminal's Ctrl-Z would (a wrapping script too).
  kill(0, SIGTSTP);
  // Another thread may take the stop a moment later; ours comes back only
  // once it has been taken (or dropped, in an orphaned process group).
  sigset_t pending;
  for (int i = 0; i < 1000 && sigpending(&pending) == 0 && sigismember(&pending, SIGTSTP); ++i) {
    const timespec millisecond{0, 1000000};
    nanosleep(&millisecond, nullptr);
  }
  sigaction(SIGTSTP, &ours, nullptr);
}

void SetFaultRestore(int fd, const std::string& leaveText, const termios& shellMode) {
  restoreSet.store(false);
  restoreFd = fd;
  restoreLength = std::min(leaveText.size(), sizeof restoreText);
  std::memcpy(restoreText, leaveText.data(), restoreLength);
  restoreMode = shellMode;
  restoreSet.store(true);
}

void ClearFaultRestore() { restoreSet.store(false); }

}  // namespace hosts
