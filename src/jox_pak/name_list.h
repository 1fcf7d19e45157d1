// Lists of names given with --from: one a line, or ended by zero bytes.
#pragma once
#include <string>
#include <vector>

namespace jox_pak {

// The names in the file `from` ("-": standard input), split at line ends
// (a CR before the LF dropped, as DOS and Windows editors write them) or,
// with `null`, at zero bytes; empty names are left out. Fails (Io) naming
// the list when it cannot be read.
std::vector<std::string> ReadNameList(const std::string& from, bool null);

}  // namespace jox_pak
