/*
 * Port writes become channel counts and, for channel 0, the time of the next tick. Port 43h
 * selects how a channel's count bytes are taken, and ports 40h-42h supply them. Ticks are kept in
 * input clocks and converted last, so rounding never accumulates.
 */
#include "machine/pit.h"

namespace machine {

uint64_t Pit::ClocksAt(uint64_t ns) {
  constexpr uint64_t kNsPerSecond = 1'000'000'000u;
  // Splitting off whole seconds avoids overflow: ns * kPitHz would pass 64 bits after about 4.3
  // hours.
  return ns / kNsPerSecond * kPitHz + ns % kNsPerSecond * kPitHz / kNsPerSecond;
}

uint64_t Pit::NsAt(uint64_t clocks) {
  // Round up, so that ClocksAt(NsAt(c)) == c.
  constexpr uint64_t kNsPerSecond = 1'000'000'000u;
  // Clock 1 gives 839 ns; 838 would convert back to 0.
  return clocks / kPitHz * kNsPerSecond + (clocks % kPitHz * kNsPerSecond + kPitHz - 1) / kPitHz;
}

void Pit::Attach(PortBus& bus) {
  bus.Attach(0x40, 0x43,
             {[this](uint16_t port, uint64_t) { return ReadPort(port); },
              [this](uint16_t port, uint8_t value, uint64_t now) { WritePort(port, value, now); }});
}

uint8_t Pit::ReadPort(uint16_t) { return 0xFF; }

void Pit::WritePort(uint16_t port, uint8_t value, uint64_t now) {
  if (port == 0x43) {
    int channel = value >> 6;
    const uint8_t access = (value >> 4) & 3;
    // Read-back (channel 3) and counter latch (access 0) leave the mode as it is.
    if (channel == 3 || access == 0) return;
    access_[channel] = access;
    // Drops a low byte still waiting for its high byte.
    highNext_[channel] = false;
    return;
  }
  int channel = port - 0x40;
  uint32_t newCount;
  switch (access_[channel]) {
    case 1:
      newCount = value;
      break;
    case 2:
      newCount = static_cast<uint32_t>(value) << 8;
      break;
    default:
      if (!highNext_[channel]) {
        lowByte_[channel] = value;
        highNext_[channel] = true;
        return;
      }
      highNext_[channel] = false;
      newCount = lowByte_[channel] | (static_cast<uint32_t>(value) << 8);
      break;
  }
  if (newCount == 0) newCount = 65536;
  count_[channel] = newCount;
  if (channel == 0) {
    tickClock_ = ClocksAt(now) + newCount;
    nextTick_ = NsAt(tickClock_);
  }
  if (channel == 2 && channel2Changed_) channel2Changed_(now);
}

void Pit::AdvanceTick() {
  // Steps from the due tick, not from now, so late delivery causes no drift.
  tickClock_ += count_[0];
  nextTick_ = NsAt(tickClock_);
}

}  // namespace machine
