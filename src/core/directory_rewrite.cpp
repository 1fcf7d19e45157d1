/*
 * Builds plans, ordered lists of file calls for the caller to carry out; nothing here touches a
 * file itself. A record rewrite joins the guard's steps and the write-back's: copy, header to the
 * copy, new records, header to them, cut, with a commit after each. A header move therefore
 * follows the commit of the records it names, and the old records are overwritten only once the
 * header has left them.
 */
#include "core/directory_rewrite.h"

#include <algorithm>
#include <utility>

#include "core/in_place_edit.h"
#include "core/little_endian.h"

namespace core {
namespace {

RewriteStep Commit() { return {RewriteStep::Kind::Commit, 0, 0, 0, {}}; }
RewriteStep Write(uint64_t at, std::vector<uint8_t> bytes) { return {RewriteStep::Kind::Write, at, 0, 0, std::move(bytes)}; }

void PointHeader(RewritePlan& plan, int32_t dirOffset, int32_t dirLength, bool commitsChange) {
  std::vector<uint8_t> fields(8);
  WriteLe32(fields.data(), dirOffset);
  WriteLe32(fields.data() + 4, dirLength);
  plan.push_back(Write(kPlacementAt, std::move(fields)));
  // The flags go on through back(), so they must be set before the commit is pushed.
  plan.back().movesHeader = true;
  plan.back().commitsChange = commitsChange;
  plan.push_back(Commit());
}

void Append(RewritePlan& plan, RewritePlan more) {
  plan.insert(plan.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// The guard of a change of records only: the copy lies behind the new
// records at the directory's offset and behind `cutAt`.
RewritePlan GuardForRecords(const PackHeader& onDisk, uint64_t fileLength, uint64_t recordBytes, uint64_t cutAt) {
  // The step through uint32_t stops sign extension: an offset of -1 counts as 4294967295, not as a
  // huge 64-bit value.
  const uint64_t finalEnd = static_cast<uint64_t>(static_cast<uint32_t>(onDisk.dirOffset)) + recordBytes;
  return PlanGuard(onDisk, onDisk.dirOffset, fileLength, std::max(finalEnd, cutAt));
}

}  // namespace

RewritePlan PlanGuard(const PackHeader& onDisk, int32_t heldDirOffset, uint64_t fileLength, uint64_t finalEnd) {
  RewritePlan plan;
  if (onDisk.dirOffset != heldDirOffset) return plan;
  // With a file of 1000 bytes and a final end of 1200 the copy starts at 1200, clear of the
  // present bytes and of the coming records.
  const uint64_t copyAt = std::max(fileLength, finalEnd);
  // Whole records only: a dirLength of 200 copies 192 bytes. The header keeps 200, which still
  // counts as three records.
  const uint64_t recordBytes = static_cast<uint32_t>(onDisk.dirLength) / kRecordBytes * kRecordBytes;
  if (recordBytes != 0)
    plan.push_back({RewriteStep::Kind::Copy, copyAt, static_cast<uint32_t>(onDisk.dirOffset), recordBytes, {}});
  plan.push_back(Commit());
  PointHeader(plan, static_cast<int32_t>(copyAt), onDisk.dirLength, false);
  return plan;
}

RewritePlan PlanWriteBack(int32_t dirOffset, int32_t dirLength, uint64_t recordBytes, uint64_t cutAt) {
  RewritePlan plan;
  if (recordBytes != 0) plan.push_back({RewriteStep::Kind::Write, static_cast<uint32_t>(dirOffset), 0, recordBytes, {}});
  plan.push_back(Commit());
  PointHeader(plan, dirOffset, dirLength, true);
  // Cutting waits for the header's commit, because until then the valid directory may be the
  // temporary copy behind cutAt.
  plan.push_back({RewriteStep::Kind::Cut, cutAt, 0, 0, {}});
  plan.push_back(Commit());
  return plan;
}

RewritePlan PlanWriteBack(int32_t dirOffset, int32_t dirLength, std::vector<uint8_t> records, uint64_t cutAt) {
  RewritePlan plan = PlanWriteBack(dirOffset, dirLength, records.size(), cutAt);
  // The record write is the first step only when there are records; without them the front is a
  // commit, which must stay as it is.
  if (!records.empty()) plan.front().bytes = std::move(records);
  return plan;
}

RewritePlan PlanRecordRewrite(const PackHeader& onDisk, uint64_t fileLength, uint64_t recordBytes, uint64_t cutAt) {
  RewritePlan plan = GuardForRecords(onDisk, fileLength, recordBytes, cutAt);
  Append(plan, PlanWriteBack(onDisk.dirOffset, static_cast<int32_t>(recordBytes), recordBytes, cutAt));
  return plan;
}

RewritePlan PlanRecordRewrite(const PackHeader& onDisk, uint64_t fileLength, std::vector<uint8_t> records,
                              uint64_t cutAt) {
  RewritePlan plan = GuardForRecords(onDisk, fileLength, records.size(), cutAt);
  // Taken before the move below, which leaves the vector's size unreliable.
  const auto dirLength = static_cast<int32_t>(records.size());
  Append(plan, PlanWriteBack(onDisk.dirOffset, dirLength, std::move(records), cutAt));
  return plan;
}

bool RecordsFitAt(int32_t dirOffset, size_t count, std::span<const PackEntry> kept) {
  // Three records at 1000 test the range 1000 to 1192; data from 900 up to 1000 is spared.
  return WriteSparesData(dirOffset, int64_t{dirOffset} + static_cast<int64_t>(kRecordBytes * count), kept);
}

}  // namespace core
