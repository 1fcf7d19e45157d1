// The terminal host: shows the machine full screen in a text terminal through
// ncursesw, in real time. The program runs on a CPU thread of its own; the
// calling thread reads keys and draws published frames.
#pragma once
#include <memory>

#include "hosts/host.h"

namespace hosts {

std::unique_ptr<Host> MakeTerminalHost();

}  // namespace hosts
