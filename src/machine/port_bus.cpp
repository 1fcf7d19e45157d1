#include "machine/port_bus.h"

#include <cstdio>
#include <stdexcept>

namespace machine {

void PortBus::Attach(uint16_t first, uint16_t last, PortHandlers handlers) {
  if (last < first) throw std::invalid_argument("empty port range");
  for (const Range& r : ranges_)
    if (first <= r.last && r.first <= last) {
      char text[48];
      std::snprintf(text, sizeof text, "port %03Xh is taken already", first > r.first ? first : r.first);
      throw std::invalid_argument(text);
    }
  ranges_.push_back({first, last, std::move(handlers)});
}

const PortBus::Range* PortBus::Find(uint16_t port) const {
  for (const Range& r : ranges_)
    if (port >= r.first && port <= r.last) return &r;
  return nullptr;
}

uint8_t PortBus::In(uint16_t port, uint64_t now) const {
  const Range* r = Find(port);
  const uint8_t value = (r != nullptr && r->handlers.in) ? r->handlers.in(port, now) : 0xFF;
  if (tracer_) tracer_({false, port, value});
  return value;
}

void PortBus::Out(uint16_t port, uint8_t value, uint64_t now) const {
  const Range* r = Find(port);
  if (r != nullptr && r->handlers.out) r->handlers.out(port, value, now);
  if (tracer_) tracer_({true, port, value});
}

}  // namespace machine
