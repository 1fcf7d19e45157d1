/*
 * Counts from the moment of construction: real time is measured against start_, virtual time is a
 * stored number that AdvanceTo raises.
 */
#include "machine/clock.h"

namespace machine {

Clock::Clock(TimeMode mode) : mode_(mode), start_(std::chrono::steady_clock::now()) {}

uint64_t Clock::HostNow() const {
  auto elapsed = std::chrono::steady_clock::now() - start_;
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
}

void Clock::AdvanceTo(uint64_t t) {
  if (mode_ != TimeMode::Virtual || t <= virtualNow_) return;
  virtualNow_ = t;
  // Reached only when time has really moved; asking for the current instant stops nothing.
  if (stopOnAdvance_ != nullptr) stopOnAdvance_->Stop();
}

std::chrono::steady_clock::time_point Clock::HostTime(uint64_t t) const {
  // kForever and other instants past the host clock's range mean "never".
  const auto room = std::chrono::steady_clock::time_point::max() - start_;
  const auto limit = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(room).count());
  // Compared while still unsigned: kForever cast to int64_t would become -1 and give an instant
  // before start_.
  if (t >= limit) return std::chrono::steady_clock::time_point::max();
  return start_ + std::chrono::nanoseconds(static_cast<int64_t>(t));
}

}  // namespace machine
