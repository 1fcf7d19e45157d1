// What can be wrong with a pack that opened: each finding names its kind,
// the entry (1-based, 0 for the pack as a whole) and says what it is.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "paklib/pack_contents.h"

namespace paklib {

struct Finding {
  std::string kind;  // "directory", "outside", "overlap", "duplicate", "unterminated", "refused", "limit"
  size_t entry = 0;
  std::string message;
  // A fault makes check fail; a note does not: what the format allows but
  // some readers do not take ("limit": past what the full-screen program
  // opens; "unterminated": a name of 56 bytes).
  bool fault = true;
};

std::vector<Finding> CheckPack(const PackContents& pack);

}  // namespace paklib
