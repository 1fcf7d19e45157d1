// The window host: shows the machine as a VGA monitor in a desktop window
// (SDL2), in real time. The program runs on the CPU thread; the calling
// thread handles the window, its keys and the published frames.
#pragma once
#include <memory>

#include "hosts/host.h"

namespace hosts {

// Throws std::runtime_error when there is no desktop to open a window on.
std::unique_ptr<Host> MakeWindowHost();

}  // namespace hosts
