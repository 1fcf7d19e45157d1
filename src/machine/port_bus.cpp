#include "machine/port_bus.h"

#include <cstdio>
#include <stdexcept>

namespace machine {

void PortBus::Attach(uint16_t first, uint16_t last, PortHandlers handlers) {
  auto owned = std::make_unique<PortHandlers>(std::move(handlers));
  PortDevice device{owned.get(), nullptr, nullptr};
  if (owned->in)
    device.in = [](void* h, uint16_t port, uint64_t now) { return static_cast<PortHandlers*>(h)->in(port, now); };
  if (owned->out)
    device.out = [](void* h, uint16_t port, uint8_t value, uint64_t now) {
      static_cast<PortHandlers*>(h)->out(port, value, now);
    };
  AttachDevice(first, last, device);
  handlers_.push_back(std::move(owned));
}

void PortBus::AttachDevice(uint16_t first, uint16_t last, PortDevice device) {
  if (last < first) throw std::invalid_argument("empty port range");
  for (const Range& r : ranges_)
    if (first <= r.last && r.first <= last) {
      char text[48];
      std::snprintf(text, sizeof text, "port %03Xh is taken already", first > r.first ? first : r.first);
      throw std::invalid_argument(text);
    }
  if (ranges_.size() >= 0xFF) throw std::invalid_argument("too many port ranges");
  ranges_.push_back({first, last, device});
  const auto index = static_cast<uint8_t>(ranges_.size());
  for (uint32_t port = first; port <= last && port < kTablePorts; ++port) table_[port] = index;
}

const PortBus::Range* PortBus::FindAbove(uint16_t port) const {
  for (const Range& r : ranges_)
    if (port >= r.first && port <= r.last) return &r;
  return nullptr;
}

uint8_t PortBus::TracedIn(uint16_t port, uint64_t now) const {
  const uint8_t value = Answer(port, now);
  tracer_({false, port, value});
  return value;
}

void PortBus::TracedOut(uint16_t port, uint8_t value, uint64_t now) const {
  Take(port, value, now);
  tracer_({true, port, value});
}

}  // namespace machine
