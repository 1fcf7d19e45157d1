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
  if (ranges_.size() >= 0xFF) throw std::invalid_argument("too many port ranges");
  ranges_.push_back({first, last, std::move(handlers)});
  const auto index = static_cast<uint8_t>(ranges_.size());
  for (uint32_t port = first; port <= last && port < kTablePorts; ++port) table_[port] = index;
}

const PortBus::Range* PortBus::FindAbove(uint16_t port) const {
  for (const Range& r : ranges_)
    if (port >= r.first && port <= r.last) return &r;
  return nullptr;
}

}  // namespace machine
