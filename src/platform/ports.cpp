/*
 * Forwards to the attached machine; vector and tick calls enter through a safe point, port access
 * and the delay do not.
 */
#include "platform/ports.h"

#include "platform/machine_access.h"

namespace platform {

uint8_t PortIn(uint16_t port) { return CurrentMachine().In(port); }
void PortOut(uint16_t port, uint8_t value) { CurrentMachine().Out(port, value); }

InterruptHandler GetInterruptVector(uint8_t number) { return EnterMachine().GetVector(number); }
void SetInterruptVector(uint8_t number, InterruptHandler handler) { EnterMachine().SetVector(number, handler); }

// Widened before multiplying: 5,000,000 microseconds become 5,000,000,000, too large for 32 bits.
void WaitMicroseconds(uint32_t microseconds) { CurrentMachine().Delay(uint64_t{microseconds} * 1000u); }

uint32_t BiosTickCount() { return EnterMachine().BiosTicks(); }

}  // namespace platform
