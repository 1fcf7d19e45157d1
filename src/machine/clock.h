// Machine time: nanoseconds since power-on, either following the host's
// steady clock (a person watches) or advanced only by waits (headless, tests).
#pragma once
#include <chrono>
#include <cstdint>
#include <limits>

#include "machine/byte_windows.h"

namespace machine {

enum class TimeMode { Real, Virtual };

inline constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();
inline constexpr uint64_t kNsPerMs = 1'000'000;

class Clock {
 public:
  explicit Clock(TimeMode mode);

  TimeMode Mode() const { return mode_; }
  bool IsVirtual() const { return mode_ == TimeMode::Virtual; }

  // Current machine time. In virtual mode it only moves through AdvanceTo.
  uint64_t Now() const { return mode_ == TimeMode::Virtual ? virtualNow_ : HostNow(); }

  // Windows that AdvanceTo stops whenever virtual time moves: the DOS
  // windows serve with no safe point, so none once a tick may be due.
  void StopOnAdvance(ByteWindows* windows) { stopOnAdvance_ = windows; }

  // Virtual mode: moves time forward to t (never back). Real mode: no effect.
  void AdvanceTo(uint64_t t);

  // The host steady-clock instant of machine time t (real mode); the host
  // clock's last instant for times beyond its range, kForever included.
  std::chrono::steady_clock::time_point HostTime(uint64_t t) const;

 private:
  uint64_t HostNow() const;

  TimeMode mode_;
  uint64_t virtualNow_ = 0;
  ByteWindows* stopOnAdvance_ = nullptr;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace machine
