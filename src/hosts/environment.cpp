/*
 * Copies a variable's value into a string, so callers cannot tell unset from empty.
 */
#include "hosts/environment.h"

#include <cstdlib>

namespace hosts {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace hosts
