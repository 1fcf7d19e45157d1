/*
 * Wakes a thread blocked in poll through a non-blocking pipe that carries zero bytes from Wake and
 * signal numbers from the handlers. Wait drains the pipe and returns only the signal numbers. The
 * pipe number and the saved actions are file-scope, so one WakePipe at a time may catch signals.
 */
#include "hosts/terminal_wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace hosts {
namespace {

// A signal handler can reach only file-scope state.
std::atomic<int> signalPipe{-1};
struct sigaction savedActions[3];
struct sigaction savedResize;
constexpr int kCaught[3] = {SIGINT, SIGTERM, SIGHUP};
constexpr char kWakeByte = 0;

void Send(char byte) {
  const int fd = signalPipe.load();
  if (fd >= 0) {
    // The handler may interrupt code that has yet to read errno after a failed call.
    const int saved = errno;
    [[maybe_unused]] ssize_t n = write(fd, &byte, 1);
    errno = saved;
  }
}

void OnSignal(int number) { Send(static_cast<char>(number)); }

// The earlier handler runs first, so its work is done before the host thread is woken. SA_SIGINFO
// tells which handler member is valid; SIG_DFL and SIG_IGN are markers, not functions to call.
void OnResize(int number) {
  if (savedResize.sa_flags & SA_SIGINFO) {
    if (savedResize.sa_sigaction != nullptr) savedResize.sa_sigaction(number, nullptr, nullptr);
  } else if (savedResize.sa_handler != SIG_DFL && savedResize.sa_handler != SIG_IGN) {
    savedResize.sa_handler(number);
  }
  Send(static_cast<char>(number));
}

void Install(int number, void (*handler)(int), struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(number, &action, saved);
}

}  // namespace

sigset_t HostSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kCaught) sigaddset(&set, number);
  sigaddset(&set, SIGWINCH);
  return set;
}

WakePipe::WakePipe() {
  int fds[2];
  // Non-blocking lets the drain loop in Wait end once the pipe is empty, and keeps a handler from
  // hanging on a full one.
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  read_ = fds[0];
  write_ = fds[1];
}

WakePipe::~WakePipe() {
  Release();
  close(read_);
  close(write_);
}

void WakePipe::Wake() {
  if (wakePending_.exchange(true)) return;
  const char byte = kWakeByte;
  [[maybe_unused]] ssize_t n = write(write_, &byte, 1);
}

bool WakePipe::Wait(int input, std::vector<int>& signals) {
  pollfd fds[2] = {{read_, POLLIN, 0}, {input, POLLIN, 0}};
  while (poll(fds, input >= 0 ? 2 : 1, -1) < 0 && errno == EINTR) {
  }
  if (fds[0].revents & POLLIN) {
    char bytes[64];
    ssize_t n;
    while ((n = read(read_, bytes, sizeof bytes)) > 0)
      for (ssize_t i = 0; i < n; ++i)
        if (bytes[i] != kWakeByte) signals.push_back(bytes[i]);
    // Only after the pipe is empty: a wake that came while it drained wrote
    // no byte, and the caller looks at the mailbox after this returns.
    wakePending_.store(false);
  }
  return input >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void WakePipe::CatchSignals() {
  // Stored before the handlers go in, since Send drops a signal while the descriptor is negative.
  signalPipe.store(write_);
  for (int i = 0; i < 3; ++i) Install(kCaught[i], OnSignal, &savedActions[i]);
  caught_ = true;
}

void WakePipe::ChainResizeSignal() {
  // Call once per Release: a second call would save OnResize as its own predecessor, and it would
  // then call itself without end.
  Install(SIGWINCH, OnResize, &savedResize);
  chained_ = true;
}

void WakePipe::Release() {
  if (chained_) sigaction(SIGWINCH, &savedResize, nullptr);
  if (caught_)
    for (int i = 0; i < 3; ++i) sigaction(kCaught[i], &savedActions[i], nullptr);
  chained_ = caught_ = false;
  signalPipe.store(-1);
}

}  // namespace hosts
