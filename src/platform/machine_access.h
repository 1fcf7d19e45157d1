// Inside the platform: the machine behind the calls.
#pragma once
#include "platform/boot.h"

namespace platform {

// The attached machine, entered through a safe point.
machine::Machine& EnterMachine();
// The machine's action on Ctrl-Break: the program's handler, then the end.
[[noreturn]] void RunBreakAction();

}  // namespace platform
