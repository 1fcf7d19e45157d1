// I/O ports, interrupt vectors and time.
#pragma once
#include <cstdint>

namespace platform {

uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// Interrupt handlers are plain functions, called at safe points on the
// program's thread; no handler runs inside another.
using InterruptHandler = void (*)();
InterruptHandler GetInterruptVector(uint8_t number);
void SetInterruptVector(uint8_t number, InterruptHandler handler);

// Waits this many microseconds, whatever the timer's rate.
void WaitMicroseconds(uint32_t microseconds);
// BIOS tick count (18.2 per second at the standard timer rate).
uint32_t BiosTickCount();

}  // namespace platform
