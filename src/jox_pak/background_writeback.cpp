#include "jox_pak/background_writeback.h"

#include <fcntl.h>

namespace jox_pak {

BackgroundWriteback::BackgroundWriteback() = default;

BackgroundWriteback::~BackgroundWriteback() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// The thread starts with the first range: most runs write nothing long.
void BackgroundWriteback::Start(int fd, uint64_t position, uint64_t length) {
  {
    std::lock_guard lock(mutex_);
    ranges_.push_back({fd, position, length});
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  changed_.notify_all();
}

void BackgroundWriteback::Drain(int fd) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] {
    if (busy_ == fd) return false;
    for (const Range& range : ranges_)
      if (range.fd == fd) return false;
    return true;
  });
}

void BackgroundWriteback::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !ranges_.empty(); });
    if (ranges_.empty()) return;
    const Range range = ranges_.front();
    ranges_.pop_front();
    busy_ = range.fd;
    lock.unlock();
    // A hint: its errors are those of the writing, which the sync reports.
    ::sync_file_range(range.fd, static_cast<off_t>(range.position), static_cast<off_t>(range.length),
                      SYNC_FILE_RANGE_WRITE);
    lock.lock();
    busy_ = -1;
    changed_.notify_all();
  }
}

}  // namespace jox_pak
