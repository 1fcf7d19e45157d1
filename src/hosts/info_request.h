// `jox --help` and `jox --version`. They are asked only when that word is
// the one argument and no file of that name exists: any other command line,
// a pack named "--help" included, starts the program as usual.
#pragma once
#include <string>
#include <vector>

namespace hosts {

// The text that answers `arguments` (the command line after the program's
// name), or empty when they ask for none.
std::string InfoAsked(const std::vector<std::string>& arguments);

}  // namespace hosts
