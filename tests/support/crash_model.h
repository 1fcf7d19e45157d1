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
#include <map>
#include <optional>
#include <string>
#include <utility>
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

// The files a crash hits, for a file system that plays the model: what each
// holds for sure, its late changes, and the calls left before the power
// goes. `Key` names a file (a path, or an id for one without a name yet).
template <typename Key>
class CrashLog {
 public:
  // The power goes after the n-th (1-based) call from now; 0: never.
  void CrashAfter(size_t n) {
    crashAfter_ = n;
    calls_ = 0;
  }
  bool Crashed() const { return crashAfter_ != 0 && calls_ >= crashAfter_; }
  // Counts one call; false once the power is gone (the call must fail).
  bool Call() {
    if (Crashed()) return false;
    ++calls_;
    return true;
  }

  bool Tracks(const Key& key) const { return files_.count(key) != 0; }
  // What the file holds for sure (at its first open, or once synced); none:
  // it does not exist. Its late changes are settled.
  void Durable(const Key& key, std::optional<std::string> bytes) {
    File& file = files_[key];
    file.durable = std::move(bytes);
    file.late.clear();
  }
  void Late(const Key& key, LateChange change) { files_[key].late.push_back(std::move(change)); }

  // The late changes of all files together.
  size_t LateChanges() const {
    size_t n = 0;
    for (const auto& [key, file] : files_) n += file.late.size();
    return n;
  }
  // What a crash now may leave of them.
  std::vector<CrashOutcome> Outcomes() const {
    std::vector<const LateChange*> late;
    for (const auto& [key, file] : files_)
      for (const LateChange& change : file.late) late.push_back(&change);
    return CrashOutcomes(late);
  }
  // Calls put(key, bytes) with each file as `outcome` leaves it; bytes are
  // none for a file that did not exist and that nothing reached.
  template <typename Put>
  void Restore(const CrashOutcome& outcome, const Put& put) const {
    size_t first = 0;
    for (const auto& [key, file] : files_) {
      std::optional<std::string> bytes = file.durable;
      for (const SurvivingPart& part : outcome) {
        if (part.change < first || part.change >= first + file.late.size()) continue;
        if (!bytes) bytes.emplace();
        ApplyPart(file.late[part.change - first], part, *bytes);
      }
      first += file.late.size();
      put(key, bytes);
    }
  }

 private:
  struct File {
    std::optional<std::string> durable;
    std::vector<LateChange> late;
  };
  std::map<Key, File> files_;
  size_t crashAfter_ = 0;
  size_t calls_ = 0;
};

}  // namespace jox_test
