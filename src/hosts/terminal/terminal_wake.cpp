#include "hosts/terminal/terminal_wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace hosts {
namespace {

constexpr char kWakeByte = 0;

}  // namespace

WakePipe::WakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  read_ = fds[0];
  write_ = fds[1];
}

WakePipe::~WakePipe() {
  close(read_);
  close(write_);
}

void WakePipe::Wake() {
  if (wakePending_.exchange(true)) return;
  const char byte = kWakeByte;
  [[maybe_unused]] ssize_t n = write(write_, &byte, 1);
}

bool WakePipe::Wait(int input, std::vector<int>& signals, int timeoutMs) {
  pollfd fds[2] = {{read_, POLLIN, 0}, {input, POLLIN, 0}};
  while (poll(fds, input >= 0 ? 2 : 1, timeoutMs) < 0 && errno == EINTR) {
  }
  if (fds[0].revents & POLLIN) {
    char bytes[64];
    ssize_t n;
    while ((n = read(read_, bytes, sizeof bytes)) > 0)
      for (ssize_t i = 0; i < n; ++i)
        if (bytes[i] != kWakeByte) signals.push_back(static_cast<unsigned char>(bytes[i]));
    // Only after the pipe is empty: a wake that came while it drained wrote
    // no byte, and the caller looks at the mailbox after this returns.
    wakePending_.store(false);
  }
  return input >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0;
}

}  // namespace hosts
