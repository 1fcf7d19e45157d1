// The I/O port bus: each device attaches handlers for the ports it answers.
// A port nobody answers reads FFh (the floating data bus) and ignores writes.
// Handlers get the machine time of the access; inside a timer interrupt that
// is the time of its tick.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace machine {

struct PortHandlers {
  std::function<uint8_t(uint16_t port, uint64_t now)> in;           // null: reads FFh
  std::function<void(uint16_t port, uint8_t value, uint64_t now)> out;  // null: ignored
};

// The same as plain functions on a device: the bus calls them directly, with
// the arguments in registers (the DAC's ports take a fade's traffic).
struct PortDevice {
  void* device = nullptr;
  uint8_t (*in)(void* device, uint16_t port, uint64_t now) = nullptr;           // null: reads FFh
  void (*out)(void* device, uint16_t port, uint8_t value, uint64_t now) = nullptr;  // null: ignored
};

// One bus access, as a tracer sees it.
struct PortAccess {
  bool write;
  uint16_t port;
  uint8_t value;  // written, or read back
};

class PortBus {
 public:
  PortBus();
  // Attaches ports first..last. Throws std::invalid_argument when one of
  // them is answered already.
  void Attach(uint16_t first, uint16_t last, PortHandlers handlers);
  void AttachDevice(uint16_t first, uint16_t last, PortDevice device);
  // Whether a device answers the port.
  bool Answers(uint16_t port) const { return FindRange(port) != nullptr; }

  // Inline: a fade makes some hundred thousand accesses, each a table look-up
  // and one call of the device's handler, the last thing done (a jump, with
  // no registers to keep); traced accesses go the long way.
  uint8_t In(uint16_t port, uint64_t now) const {
    if (tracer_) [[unlikely]]
      return TracedIn(port, now);
    return Answer(port, now);
  }
  void Out(uint16_t port, uint8_t value, uint64_t now) const {
    if (tracer_) [[unlikely]]
      return TracedOut(port, value, now);
    Take(port, value, now);
  }

  // Sees every access after it happened (tests trace the program's port
  // traffic with it); null: none.
  void SetTracer(std::function<void(const PortAccess&)> tracer) { tracer_ = std::move(tracer); }

 private:
  struct Range {
    uint16_t first, last;
    PortDevice device;
  };
  // The ISA bus decodes ports 000h-3FFh: each has its device's handlers in
  // a table, nobody's (FFh, ignored) where none answers, so that an access
  // is one look-up and one call; any other port is found by the ranges.
  static constexpr uint16_t kTablePorts = 0x400;
  uint8_t Answer(uint16_t port, uint64_t now) const {
    if (port >= kTablePorts) [[unlikely]]
      return AnswerAbove(port, now);
    const PortDevice& d = table_[port];
    return d.in(d.device, port, now);
  }
  void Take(uint16_t port, uint8_t value, uint64_t now) const {
    if (port >= kTablePorts) [[unlikely]]
      return TakeAbove(port, value, now);
    const PortDevice& d = table_[port];
    d.out(d.device, port, value, now);
  }
  const Range* FindRange(uint16_t port) const;
  uint8_t AnswerAbove(uint16_t port, uint64_t now) const;
  void TakeAbove(uint16_t port, uint8_t value, uint64_t now) const;
  uint8_t TracedIn(uint16_t port, uint64_t now) const;
  void TracedOut(uint16_t port, uint8_t value, uint64_t now) const;

  std::vector<Range> ranges_;
  // What the PortHandlers ranges call through.
  std::vector<std::unique_ptr<PortHandlers>> handlers_;
  std::array<PortDevice, kTablePorts> table_;
  std::function<void(const PortAccess&)> tracer_;
};

}  // namespace machine
