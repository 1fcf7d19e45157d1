// 8253/8254 programmable interval timer, input clock 1193181 Hz.
//
// Ports: 40h channel 0 count (IRQ 0)   42h channel 2 count (speaker)
//        43h mode/command: bits 7-6 channel, 5-4 access (3 = low then high),
//            3-1 mode, 0 BCD; access 0 is a counter latch. A count of 0 means 65536.
// Channel 0 raises IRQ 0 once per count; a new count takes effect from the
// moment its high byte is written.
#pragma once
#include <cstdint>
#include <functional>

#include "machine/port_bus.h"

namespace machine {

inline constexpr uint64_t kPitHz = 1193181;

class Pit {
 public:
  // Answers ports 40h-43h.
  void Attach(PortBus& bus);
  uint8_t ReadPort(uint16_t port);
  void WritePort(uint16_t port, uint8_t value, uint64_t now);

  // Channel 0: the machine time of the next tick, and moving past it.
  uint64_t NextTick() const { return nextTick_; }
  void AdvanceTick();
  uint32_t Channel0Count() const { return count_[0]; }

  // Channel 2 count (speaker pitch).
  uint32_t Channel2Count() const { return count_[2]; }
  // Called with the time whenever channel 2 gets a new count.
  void OnChannel2Change(std::function<void(uint64_t now)> changed) { channel2Changed_ = std::move(changed); }

  // Machine time in timer input clocks, and the reverse.
  static uint64_t ClocksAt(uint64_t ns);
  static uint64_t NsAt(uint64_t clocks);

 private:
  uint32_t count_[3] = {65536, 65536, 65536};
  uint8_t access_[3] = {3, 3, 3};
  bool highNext_[3] = {false, false, false};
  uint8_t lowByte_[3] = {0, 0, 0};
  uint64_t tickClock_ = 65536;  // timer clock of channel 0's next tick
  uint64_t nextTick_ = NsAt(65536);
  std::function<void(uint64_t now)> channel2Changed_;
};

}  // namespace machine
