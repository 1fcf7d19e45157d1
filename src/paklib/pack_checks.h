// What can be wrong with a pack that opened: each finding names its kind,
// the entry (1-based, 0 for the pack as a whole) and says what it is.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "paklib/name_coding.h"
#include "paklib/name_index.h"
#include "paklib/pack_contents.h"

namespace paklib {

struct Finding {
  // "directory", "outside", "overlap", "leftover", "duplicate", "unterminated", "refused", "limit", "utf8",
  // "path" (a note: a name a folder view does not show)
  std::string kind;
  size_t entry = 0;
  std::string message;
  // A fault makes check fail; a note does not: what the format allows but
  // some readers take otherwise ("limit": past what the full-screen program
  // opens; "duplicate": readers differ on which entry of a name they read;
  // "utf8": a name probably stored as UTF-8), or what the next change
  // reclaims ("leftover": bytes behind the directory and all data). A
  // warning is a note of what some readers cannot take at all
  // ("unterminated": a name of 56 bytes).
  bool fault = true;
  bool warning = false;
};

// The checks of one pack. Besides the pack it holds 8 bytes an entry (the
// overlaps found and the name index); findings are made as they are
// reported, so a pack with a finding for every entry needs no more.
class PackCheck {
 public:
  // `pack` must outlive the check; names are shown as `coding` shows them.
  PackCheck(const PackContents& pack, const NameCoding& coding);

  // Reports the pack's own findings, then each entry's, in entry order.
  void ForEachFinding(const std::function<void(const Finding&)>& report) const;

 private:
  void EntryFindings(uint32_t i, const std::function<void(const Finding&)>& report) const;

  const PackContents& pack_;
  std::vector<uint32_t> overlapWith_;  // per entry: the entry (1-based) whose data its data overlaps, or 0
  NameIndex names_;
  NameCoding coding_;
};

}  // namespace paklib
