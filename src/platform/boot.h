// Binds the platform to one machine. Only the launcher and tests use this;
// program code never sees a machine.
#pragma once
#include "machine/machine.h"

namespace platform {

// Makes `m` the machine behind every platform call (nullptr detaches) and
// installs the BIOS timer handler and the break action.
void AttachMachine(machine::Machine* m);

namespace detail {
extern machine::Machine* attached;
[[noreturn]] void NoMachineAttached();
}  // namespace detail

// Inline: every platform call starts here.
inline machine::Machine& CurrentMachine() {
  if (detail::attached == nullptr) [[unlikely]]
    detail::NoMachineAttached();
  return *detail::attached;
}

}  // namespace platform
