// Writes a pack: the 12-byte header ("PACK", directory offset, directory
// length), the entries' data in directory order, then the directory of
// 64-byte records (56-byte zero-padded name, offset, size) at the end.
#pragma once
#include <string>
#include <vector>

#include "bytes.h"

namespace tools {

struct PackItem {
  std::string name;  // at most 56 bytes, '/' between directories
  Bytes data;
};

// The whole pack file; throws std::runtime_error on a name longer than 56
// bytes or a pack beyond 2 GiB.
Bytes BuildPack(const std::vector<PackItem>& items);

}  // namespace tools
