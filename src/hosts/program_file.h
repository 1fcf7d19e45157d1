// The running program's own file, checked before anything starts: the font
// and palette that the program reads from its end are there only while the
// marked block the build appended is intact (core/program_block.h).
#pragma once
#include <string>

namespace hosts {

// Throws std::runtime_error saying which file is damaged and how to get a
// good one when `path` cannot be read or does not end with the block.
void CheckProgramFile(const std::string& path);

}  // namespace hosts
