// The terminal host: shows the machine full screen in a text terminal through
// ncursesw, in real time. The program runs on a CPU thread of its own; the
// calling thread reads keys and draws published frames.
#pragma once
#include <memory>

#include "hosts/host.h"

namespace hosts {

// Throws std::invalid_argument, saying what to do, when TERM names no
// terminal that can place the cursor.
std::unique_ptr<Host> MakeTerminalHost();

}  // namespace hosts
