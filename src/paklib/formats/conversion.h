// What a conversion between a pack and an archive did.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace paklib::formats {

struct Conversion {
  size_t entries = 0;                 // written
  std::vector<std::string> leftOut;   // each entry left out, "NAME: why"
  bool written = false;               // false only when `strict` kept it from writing
};

}  // namespace paklib::formats
