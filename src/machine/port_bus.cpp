/*
 * Routes each port access to the handler attached for that port. Attaching records the range in
 * ranges_, the list overlaps are checked against, and copies its device into table_ for ports
 * below 400h; an access reads the table there and searches the ranges above it. Handlers given as
 * std::function objects are held in handlers_ and reached through adapter lambdas, so an access
 * treats both kinds of device alike.
 */
#include "machine/port_bus.h"

#include <cstdio>
#include <stdexcept>

namespace machine {
namespace {

uint8_t FloatingBus(void*, uint16_t, uint64_t) { return 0xFF; }
void Ignored(void*, uint16_t, uint8_t, uint64_t) {}
constexpr PortDevice kNobody{nullptr, FloatingBus, Ignored};

}  // namespace

PortBus::PortBus() { table_.fill(kNobody); }

void PortBus::Attach(uint16_t first, uint16_t last, PortHandlers handlers) {
  // The heap object keeps its address when handlers_ grows or owned is moved, so the raw pointer
  // in device stays valid.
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
  // Inclusive ranges overlap when each starts no later than the other ends. The port reported is
  // the first one shared: 3C7h-3C9h against 3C9h-3D0h names 3C9h.
  for (const Range& r : ranges_)
    if (first <= r.last && r.first <= last) {
      char text[48];
      std::snprintf(text, sizeof text, "port %03Xh is taken already", first > r.first ? first : r.first);
      throw std::invalid_argument(text);
    }
  // Filling in nobody's handlers here spares every access a null test.
  if (device.in == nullptr) device.in = kNobody.in;
  if (device.out == nullptr) device.out = kNobody.out;
  ranges_.push_back({first, last, device});
  // A range crossing 3FFh fills the table only that far; its upper ports are found through
  // ranges_.
  for (uint32_t port = first; port <= last && port < kTablePorts; ++port) table_[port] = device;
}

const PortBus::Range* PortBus::FindRange(uint16_t port) const {
  for (const Range& r : ranges_)
    if (port >= r.first && port <= r.last) return &r;
  return nullptr;
}

uint8_t PortBus::AnswerAbove(uint16_t port, uint64_t now) const {
  const Range* r = FindRange(port);
  return r != nullptr ? r->device.in(r->device.device, port, now) : kNobody.in(nullptr, port, now);
}

void PortBus::TakeAbove(uint16_t port, uint8_t value, uint64_t now) const {
  if (const Range* r = FindRange(port)) r->device.out(r->device.device, port, value, now);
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
