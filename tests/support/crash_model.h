// The crash model that the in-place edits of both programs are tested
// against. After a crash, a file holds what its last fsync made durable plus
// some of the writes and truncations issued since (its late changes): until
// an fsync orders them, a disk may persist a later change before an earlier
// one, and it writes whole 512-byte sectors, so a write that spans sectors
// may reach it only in part. The outcomes a crash may leave:
//   - none of the late changes;
//   - any one of them whole;
//   - any one late write torn at one of the sector boundaries inside it: only
//     the sectors before the boundary, or only those after it;
//   - any two of them whole, in the order issued.
// What it does not model: a write torn inside a sector, and more than two
// late changes surviving together.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jox_test {

inline constexpr uint64_t kSectorBytes = 512;

struct LateChange {
  uint64_t at = 0;        // file position of the write, or the new length
  std::string bytes;      // what was written; empty for a truncation
  bool truncate = false;
};

// Bytes [from, to) of what late change `change` wrote (all of a truncation),
// `change` counted over every file's late changes in one order.
struct SurvivingPart {
  size_t change = 0;
  size_t from = 0;
  size_t to = 0;
};
using CrashOutcome = std::vector<SurvivingPart>;

// Every outcome of the model for `late` (all files' late changes in the one
// order the parts count them), the empty one first.
inline std::vector<CrashOutcome> CrashOutcomes(const std::vector<const LateChange*>& late) {
  std::vector<CrashOutcome> outcomes = {{}};
  for (size_t k = 0; k < late.size(); ++k) {
    const LateChange& c = *late[k];
    outcomes.push_back({{k, 0, c.bytes.size()}});
    if (c.truncate) continue;
    const uint64_t end = c.at + c.bytes.size();
    for (uint64_t boundary = (c.at / kSectorBytes + 1) * kSectorBytes; boundary < end; boundary += kSectorBytes) {
      const size_t cut = static_cast<size_t>(boundary - c.at);
      outcomes.push_back({{k, 0, cut}});
      outcomes.push_back({{k, cut, c.bytes.size()}});
    }
  }
  for (size_t i = 0; i < late.size(); ++i)
    for (size_t j = i + 1; j < late.size(); ++j)
      outcomes.push_back({{i, 0, late[i]->bytes.size()}, {j, 0, late[j]->bytes.size()}});
  return outcomes;
}

// Puts `part` of `change` on top of `bytes`.
inline void ApplyPart(const LateChange& change, const SurvivingPart& part, std::string& bytes) {
  if (change.truncate) {
    bytes.resize(static_cast<size_t>(change.at));
    return;
  }
  const size_t at = static_cast<size_t>(change.at) + part.from, count = part.to - part.from;
  if (bytes.size() < at + count) bytes.resize(at + count);
  bytes.replace(at, count, change.bytes, part.from, count);
}

// The outcome in words, for a failure message.
inline std::string Describe(const CrashOutcome& outcome) {
  if (outcome.empty()) return "no late change kept";
  std::string text;
  for (const SurvivingPart& part : outcome) {
    if (!text.empty()) text += " and ";
    text += "late change " + std::to_string(part.change) + " (bytes " + std::to_string(part.from) + "-" +
            std::to_string(part.to) + ")";
  }
  return text + " kept";
}

}  // namespace jox_test
