/*
 * Reads just the tail of the program's file and has EndsWithMarkedBlock judge it; every failure
 * ends in the same exception.
 */
#include "hosts/program_file.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "core/program_block.h"
#include "core/shown_name.h"

namespace hosts {

void CheckProgramFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::vector<uint8_t> tail(core::kBlockFromEnd);
  // Opening with ate puts the position at the end, so tellg gives the size. A file that did not
  // open gets -1, which fails the size test below.
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size >= static_cast<std::streamoff>(tail.size())) {
    in.seekg(size - static_cast<std::streamoff>(tail.size()));
    in.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
    if (in && core::EndsWithMarkedBlock(tail)) return;
  }
  throw std::runtime_error("'" + core::ShownName(path) +
                           "' is damaged: the font and palette block at its end is missing or changed, as "
                           "strip leaves it; build jox again (./run.sh or cmake --build) or install it with "
                           "cmake --install, which keeps the block");
}

}  // namespace hosts
