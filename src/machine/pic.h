// 8259 interrupt controller, master only, as far as IRQ 0 needs it.
//
// Ports: 20h write 20h = non-specific end of interrupt
//        21h interrupt mask (bit 0 masks IRQ 0)
// An IRQ is delivered only when it is unmasked and the previous one was
// acknowledged; a request made meanwhile waits (one, as the request latch)
// and is delivered at the first safe point after the end of interrupt.
#pragma once
#include <cstdint>

#include "machine/port_bus.h"

namespace machine {

class Pic {
 public:
  // Answers ports 20h-21h.
  void Attach(PortBus& bus) {
    bus.Attach(0x20, 0x21,
               {[this](uint16_t port, uint64_t) { return ReadPort(port); },
                [this](uint16_t port, uint8_t value, uint64_t) { WritePort(port, value); }});
  }
  uint8_t ReadPort(uint16_t port) const { return port == 0x21 ? mask_ : 0x00; }
  void WritePort(uint16_t port, uint8_t value) {
    if (port == 0x20 && value == 0x20) inService_ = false;
    if (port == 0x21) mask_ = value;
  }

  // IRQ 0 edge. A request already waiting absorbs it (one latch).
  void Request() { requested_ = true; }
  bool Pending() const { return requested_; }
  // Takes a pending request when it may be delivered now.
  bool Acknowledge() {
    if (!requested_ || inService_ || (mask_ & 1)) return false;
    requested_ = false;
    inService_ = true;
    return true;
  }
  bool InService() const { return inService_; }

 private:
  uint8_t mask_ = 0x00;
  bool requested_ = false;
  bool inService_ = false;
};

}  // namespace machine
