/*
 * Buffers events under one mutex between the writing thread and the taking one; before Listen they
 * are discarded, and Take empties the buffer in the order written.
 */
#include "machine/audio_stream.h"

namespace machine {

void AudioStream::Listen(std::function<void()> backlog) {
  std::lock_guard lock(mutex_);
  listening_ = true;
  backlog_ = std::move(backlog);
}

bool AudioStream::Listening() const {
  std::lock_guard lock(mutex_);
  return listening_;
}

void AudioStream::Write(uint64_t clock, AudioSignal signal, uint32_t value) {
  std::function<void()> backlog;
  {
    std::lock_guard lock(mutex_);
    if (!listening_) return;
    events_.push_back({clock, signal, value});
    // True at 8192, 16384 and so on untaken events; the function is copied because Listen may
    // replace it once the lock is released.
    if (events_.size() % kBacklog == 0) backlog = backlog_;
  }
  // Outside the lock: the callback takes the events.
  if (backlog) backlog();
}

void AudioStream::Take(std::vector<AudioEvent>& out) {
  std::lock_guard lock(mutex_);
  out.insert(out.end(), events_.begin(), events_.end());
  events_.clear();
}

}  // namespace machine
