// The process environment as the hosts and the launcher read it.
#pragma once
#include <string>

namespace hosts {

// The value of environment variable `name`; empty when it is unset.
std::string Env(const char* name);

}  // namespace hosts
