#include "pack/directory_placement.h"

#include <span>
#include <utility>
#include <vector>

#include "core/pack_layout.h"
#include "pack/directory_guard.h"
#include "pack/pack_directory.h"

namespace {

std::span<const PackEntry> Entries() { return {Directory.entries.data() + 1, Directory.count}; }

}  // namespace

int32_t TrueSize() { return core::CompactSize(Entries()); }

bool DirectoryAtEnd() { return core::DirectoryBehindData(Directory.header.dirOffset, Entries()); }

// The safe form of the rewrite (see directory_guard.h): the records go to
// dir_offset only while the header names a copy of the old ones elsewhere,
// and the header names them only once they and the data are durable. The
// file ends as the plain rewrite leaves it: header, records, cut behind.
void WriteBackDirectory() {
  if (!DirectoryAtEnd()) return;
  const uint32_t dirOffset = static_cast<uint32_t>(Directory.header.dirOffset);
  const uint32_t finalEnd = dirOffset + kRecordBytes * Directory.count;
  GuardDirectory(finalEnd);
  std::vector<uint8_t> records(kRecordBytes * Directory.count);
  for (uint16_t i = 1; i <= Directory.count; ++i) EncodeEntry(Directory.entries[i], &records[kRecordBytes * (i - 1u)]);
  CarryOutRewrite(core::PlanWriteBack(Directory.header.dirOffset, Directory.header.dirLength, std::move(records), finalEnd));
}
