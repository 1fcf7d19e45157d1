// The real jox, headless, held at a chosen key of its script, so that a test
// can run another program while jox holds its pack.
//
// The screen snapshots go into a FIFO whose pipe is cut to one page, and jox
// writes the snapshot before each scripted key before it takes the key. A
// snapshot is at least 25 * (80 + 160) bytes, more than the pipe and the
// writer's stdio buffer hold together, so once the test stops reading after
// the start of snapshot n, jox takes at most key n + 1 until it reads on.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace jox_test {

class GatedJox {
 public:
  // Starts `jox pack` in dir with the key script; the FIFO is dir/screen.fifo.
  GatedJox(const std::string& dir, const std::string& pack, const std::string& keys) {
    const std::string fifo = dir + "/screen.fifo";
    ::unlink(fifo.c_str());
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + fifo);
    // Both ends here: the open never waits for jox, and no read sees an end
    // before jox has written; the end is told by jox's exit instead.
    fd_ = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0 || ::fcntl(fd_, F_SETPIPE_SZ, 4096) < 0) throw std::runtime_error("cannot set up " + fifo);
    const std::string host = "JOX_HOST=headless", script = "JOX_KEYS=" + keys, screen = "JOX_SCREEN=" + fifo;
    const std::string path = "PATH=/usr/bin:/bin";
    char* const argv[] = {const_cast<char*>(JOX_BINARY), const_cast<char*>(pack.c_str()), nullptr};
    char* const envp[] = {const_cast<char*>(host.c_str()), const_cast<char*>(script.c_str()),
                          const_cast<char*>(screen.c_str()), const_cast<char*>(path.c_str()), nullptr};
    pid_ = ::fork();
    if (pid_ == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      if (null < 0 || ::chdir(dir.c_str()) != 0) ::_exit(126);
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execve(JOX_BINARY, argv, envp);
      ::_exit(127);
    }
    if (pid_ < 0) throw std::runtime_error("fork");
  }
  ~GatedJox() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  GatedJox(const GatedJox&) = delete;
  GatedJox& operator=(const GatedJox&) = delete;

  // Reads until snapshot n (1-based: the one before the n-th scripted key)
  // has begun; false when jox ended first.
  bool ReadUntilSnapshot(int n) {
    while (Count() < n)
      if (!ReadSome()) return false;
    return true;
  }

  // Reads the rest while jox runs on; its exit code (-signal when a signal
  // ended it).
  int Finish() {
    while (ReadSome()) {
    }
    return exitCode_;
  }

  // What jox wrote of its snapshots, as text.
  const std::string& Screens() const { return screens_; }

 private:
  int Count() const {
    int n = 0;
    for (size_t at = screens_.find("=== screen "); at != std::string::npos; at = screens_.find("=== screen ", at + 1))
      ++n;
    return n;
  }

  // Takes what the pipe holds, waiting for jox; false once jox has ended
  // and the pipe is empty.
  bool ReadSome() {
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
          screens_.append(buffer, static_cast<size_t>(n));
          return true;
        }
      }
      if (pid_ <= 0) return false;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        // What it wrote before it ended is still in the pipe.
        pollfd left{fd_, POLLIN, 0};
        if (::poll(&left, 1, 0) <= 0) return false;
      }
    }
  }

  int fd_ = -1;
  pid_t pid_ = -1;
  int exitCode_ = -1;
  std::string screens_;
};

}  // namespace jox_test
