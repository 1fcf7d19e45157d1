/*
 * One worker thread, started by the first Request, runs queued syncs in order; one mutex guards
 * the shared state, and one condition variable wakes both the worker and Take.
 */
#include "host_files/background_sync.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "host_files/retry_interrupted.h"

namespace host_files {

BackgroundSync::~BackgroundSync() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundSync::Request(int fd) {
  {
    std::lock_guard lock(mutex_);
    // A sync already running has left the queue, so data written meanwhile gets another one.
    if (std::find(queued_.begin(), queued_.end(), fd) != queued_.end()) return;
    queued_.push_back(fd);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  changed_.notify_all();
}

int BackgroundSync::Take(int fd) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return running_ != fd && std::find(queued_.begin(), queued_.end(), fd) == queued_.end(); });
  const auto kept = errors_.find(fd);
  if (kept == errors_.end()) return 0;
  const int error = kept->second;
  errors_.erase(kept);
  return error;
}

void BackgroundSync::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
    // Syncs still queued at shutdown are dropped.
    if (stopping_) return;
    // Set under the same lock as the pop, so Take never misses fd between queue and sync.
    running_ = queued_.front();
    queued_.pop_front();
    lock.unlock();
    const int result = RetryInterrupted([&] { return ::fdatasync(running_); });
    const int error = result < 0 ? errno : 0;
    lock.lock();
    // emplace keeps the first errno until Take removes it.
    if (error != 0) errors_.emplace(running_, error);
    running_ = -1;
    changed_.notify_all();
  }
}

}  // namespace host_files
