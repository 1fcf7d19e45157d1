// Hands written ranges to the disk on a thread of its own, so that the
// copy goes on while the disk takes the bytes before it; the final sync
// then waits for little more than the last range.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace jox_pak {

class BackgroundWriteback {
 public:
  BackgroundWriteback();
  ~BackgroundWriteback();
  BackgroundWriteback(const BackgroundWriteback&) = delete;
  BackgroundWriteback& operator=(const BackgroundWriteback&) = delete;

  // Starts the writing of [position, position + length) of fd soon.
  void Start(int fd, uint64_t position, uint64_t length);
  // Returns once no range of fd is waiting or being handed over, so that
  // fd can be closed.
  void Drain(int fd);

 private:
  struct Range {
    int fd;
    uint64_t position;
    uint64_t length;
  };
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Range> ranges_;
  int busy_ = -1;  // the fd being handed over
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace jox_pak
