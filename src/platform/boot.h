// Binds the platform to one machine. Only the launcher and tests use this;
// program code never sees a machine.
#pragma once
#include "machine/machine.h"

namespace platform {

// Makes `m` the machine behind every platform call (nullptr detaches) and
// installs the BIOS timer handler and the break action.
void AttachMachine(machine::Machine* m);
machine::Machine& CurrentMachine();

}  // namespace platform
