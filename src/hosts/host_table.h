// The hosts by the names JOX_HOST gives them.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "hosts/host.h"

namespace hosts {

// The host named `name`, made for a run on `pack` (the program's argument);
// an empty name picks the default: terminal when standard input and output
// are terminals, else headless. Throws std::invalid_argument for a name not
// in the table, and whatever the host's own set-up throws.
std::unique_ptr<Host> MakeHost(std::string_view name, const std::string& pack);

// The names in the table, as a message lists them: "a, b or c".
std::string HostNames();

}  // namespace hosts
