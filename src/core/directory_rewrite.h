// Rewriting a pack's directory in place so that a failure, a crash or a
// kill at any point leaves a header naming either the old records or the
// complete new ones, every entry's data untouched. Both programs carry out
// the same plan, each through its own file calls.
//
// The directory the header names is never overwritten while it is the only
// valid one. The guard copies the records the header names to a temporary
// directory behind both the end of the file and the end of the final
// layout, commits, and points the header at the copy. The write-back then
// writes the final records where they belong, commits, points the header
// there and cuts the file behind the final layout (the temporary copy with
// it). Every header change is one 8-byte write of dir_offset and dir_length
// (bytes 4-11, inside sector 0) followed by a commit; the technique assumes
// that write is atomic. The commits order every other write: a longer write
// may be torn at sector boundaries and a later one may land first.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "core/pack_format.h"

namespace core {

// One file call of a plan. Copy: `count` bytes from position `from` to
// position `at`. Write: `bytes` at `at`; in a plan made for records its
// caller holds, `bytes` is empty and the caller writes those records,
// `count` bytes of them, there. Commit: make everything written so
// far durable. Cut: make the file `at` bytes long. A write of the header's
// placement fields `movesHeader`; the one that puts the final directory in
// force is the change's commit point: once it is written the change is in
// the file, and what fails after it fails a change already made.
struct RewriteStep {
  enum class Kind : uint8_t { Copy, Write, Commit, Cut };
  Kind kind = Kind::Commit;
  uint64_t at = 0;
  uint64_t from = 0;
  uint64_t count = 0;
  std::vector<uint8_t> bytes;
  bool movesHeader = false;
  bool commitsChange = false;
};
using RewritePlan = std::vector<RewriteStep>;

// The guard, from the header as the file holds it now. Empty when that
// header names another place than `heldDirOffset` (a temporary copy holds
// the old records already). The copy goes to max(fileLength, finalEnd);
// the caller makes sure that position and the records behind it fit the
// header's signed 32-bit fields.
RewritePlan PlanGuard(const PackHeader& onDisk, int32_t heldDirOffset, uint64_t fileLength, uint64_t finalEnd);
// The write-back: `records` (64 bytes each) at dirOffset, committed, the
// header pointed at them with dirLength, and the file cut at `cutAt`.
RewritePlan PlanWriteBack(int32_t dirOffset, int32_t dirLength, std::vector<uint8_t> records, uint64_t cutAt);
// The same for `recordBytes` of records the caller writes itself.
RewritePlan PlanWriteBack(int32_t dirOffset, int32_t dirLength, uint64_t recordBytes, uint64_t cutAt);
// Guard and write-back together, for a change of records only (a removal,
// a rename): the new records go to the directory's unchanged offset and
// the file is cut at `cutAt`.
RewritePlan PlanRecordRewrite(const PackHeader& onDisk, uint64_t fileLength, std::vector<uint8_t> records,
                              uint64_t cutAt);
// The same for `recordBytes` of records the caller writes itself (a huge
// directory is then never held a second time as bytes).
RewritePlan PlanRecordRewrite(const PackHeader& onDisk, uint64_t fileLength, uint64_t recordBytes, uint64_t cutAt);

// Whether `count` records may be written at dirOffset without touching the
// header's placement fields (bytes 4-11) or the data of `kept` (entries of
// size 0 hold none). 64-bit arithmetic on the format's signed fields.
bool RecordsFitAt(int32_t dirOffset, size_t count, std::span<const PackEntry> kept);

}  // namespace core
