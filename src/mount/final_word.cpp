#include "mount/final_word.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>

#include "host_files/retry_interrupted.h"

namespace pack_mount {
namespace {

constexpr char kSaid[] = "say ";
constexpr char kEnded[] = "exit ";

void Send(int fd, const std::string& text) {
  // An unmount that stopped listening (refused as busy) closed its end:
  // the write fails, and must not end this process.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &before);
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = host_files::RetryInterrupted([&] { return ::write(fd, text.data() + done, text.size() - done); });
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  ::sigaction(SIGPIPE, &before, nullptr);
}

}  // namespace

FinalWord::~FinalWord() {
  for (const int fd : fds_) ::close(fd);
}

int FinalWord::Listen(const std::string& named) {
  std::istringstream fields(named);
  long pid = 0, fd = -1;
  unsigned long long pipe = 0;
  if (!(fields >> pid >> fd >> pipe) || pid <= 0 || fd < 0) return EINVAL;
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  // Without waiting for a reader that is gone; and a pipe only, never a
  // file (this process's own pack among them).
  const int opened = host_files::RetryInterrupted([&] { return ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); });
  if (opened < 0) return errno;
  // Pipes whose unmount has gone (refused as busy) are let go: a script
  // that tries until the mount is free leaves one each time.
  std::erase_if(fds_, [](int held) {
    pollfd gone{held, POLLOUT, 0};
    if (::poll(&gone, 1, 0) != 1 || (gone.revents & POLLERR) == 0) return false;
    ::close(held);
    return true;
  });
  struct stat status {};
  // The pipe's own number too: a process of that number in another PID
  // namespace is another process.
  if (::fstat(opened, &status) != 0 || !S_ISFIFO(status.st_mode) || status.st_ino != pipe ||
      ::fcntl(opened, F_SETFL, 0) != 0) {
    ::close(opened);
    return EINVAL;
  }
  fds_.push_back(opened);
  return 0;
}

void FinalWord::Say(const std::string& line) {
  std::string text = kSaid + line;
  for (char& c : text)
    if (c == '\n') c = ' ';
  for (const int fd : fds_) Send(fd, text + "\n");
}

void FinalWord::End(paklib::ExitCode code) {
  for (const int fd : fds_) {
    Send(fd, kEnded + std::to_string(static_cast<int>(code)) + "\n");
    ::close(fd);
  }
  fds_.clear();
}

FinalWordListener::FinalWordListener() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) paklib::FailIo("jox-pak unmount", "cannot make a pipe", errno);
  read_ = ends[0];
  write_ = ends[1];
}

FinalWordListener::~FinalWordListener() {
  ::close(read_);
  if (write_ >= 0) ::close(write_);
}

std::string FinalWordListener::Name() const {
  struct stat status {};
  ::fstat(write_, &status);
  return std::to_string(::getpid()) + " " + std::to_string(write_) + " " + std::to_string(status.st_ino);
}

void FinalWordListener::Heard() {
  ::close(write_);
  write_ = -1;
}

std::optional<paklib::ExitCode> FinalWordListener::Wait(const Say& say) {
  std::string heard;
  char buffer[4096];
  for (;;) {
    const ssize_t got = host_files::RetryInterrupted([&] { return ::read(read_, buffer, sizeof buffer); });
    if (got <= 0) break;
    heard.append(buffer, static_cast<size_t>(got));
  }
  std::optional<paklib::ExitCode> code;
  std::istringstream lines(heard);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(kSaid, 0) == 0) say(line.substr(sizeof kSaid - 1));
    if (line.rfind(kEnded, 0) == 0) code = static_cast<paklib::ExitCode>(std::strtol(line.c_str() + sizeof kEnded - 1, nullptr, 10));
  }
  return code;
}

}  // namespace pack_mount
