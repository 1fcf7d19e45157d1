// What can be wrong with a pack that opened: each finding names its kind,
// the entry (1-based, 0 for the pack as a whole) and says what it is.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "paklib/pack_contents.h"

namespace paklib {

struct Finding {
  // "directory", "outside", "overlap", "leftover", "duplicate", "unterminated", "refused", "limit"
  std::string kind;
  size_t entry = 0;
  std::string message;
  // A fault makes check fail; a note does not: what the format allows but
  // some readers do not take ("limit": past what the full-screen program
  // opens; "unterminated": a name of 56 bytes), or what the next change
  // reclaims ("leftover": bytes behind the directory and all data).
  bool fault = true;
};

std::vector<Finding> CheckPack(const PackContents& pack);

}  // namespace paklib
