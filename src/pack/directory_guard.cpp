/*
 * Applies rewrite plans to the open pack file, strictly in the order of their steps.
 * GuardDirectory gathers what the file holds now, has the core plan from it, and passes the plan
 * to CarryOutRewrite, which also takes plans from other callers. All steps share the one file
 * position, so each read, write or cut seeks first.
 */
#include "pack/directory_guard.h"

#include <algorithm>
#include <array>

#include "pack/pack_directory.h"
#include "platform/files.h"

namespace {

// Copies upwards in pieces: 10000 bytes go as 4096, 4096 and 1808. Where the ranges overlap, `to`
// must lie below `from`, or a later piece could read bytes already overwritten.
void CopyWithinPack(uint32_t from, uint32_t to, uint32_t count) {
  std::array<uint8_t, 4096> buffer;
  for (uint32_t done = 0; done < count;) {
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(buffer.size()), count - done);
    platform::SeekFile(PackFile, from + done);
    platform::ReadFile(PackFile, buffer.data(), n);
    platform::SeekFile(PackFile, to + done);
    platform::WriteFile(PackFile, buffer.data(), n);
    done += n;
  }
}

}  // namespace

void GuardDirectory(uint32_t finalEnd) {
  // The file, not memory, says which records are valid: the caller may have
  // changed the directory in memory already.
  uint8_t header[kHeaderBytes];
  platform::SeekFile(PackFile, 0);
  platform::ReadFile(PackFile, header, kHeaderBytes);
  const PackHeader onDisk = DecodeHeader(header);
  const uint32_t fileLength = platform::FileLength(PackFile);
  // A difference between the header's offset on disk and the one in memory tells the plan that a
  // guard is already in place.
  CarryOutRewrite(core::PlanGuard(onDisk, Directory.header.dirOffset, fileLength, finalEnd));
}

void CarryOutRewrite(const core::RewritePlan& plan) {
  for (const core::RewriteStep& step : plan) {
    switch (step.kind) {
      case core::RewriteStep::Kind::Copy:
        CopyWithinPack(static_cast<uint32_t>(step.from), static_cast<uint32_t>(step.at), static_cast<uint32_t>(step.count));
        break;
      case core::RewriteStep::Kind::Write:
        platform::SeekFile(PackFile, static_cast<uint32_t>(step.at));
        platform::WriteFile(PackFile, step.bytes.data(), static_cast<uint32_t>(step.bytes.size()));
        break;
      case core::RewriteStep::Kind::Commit:
        // Makes the preceding steps durable before later ones run, so this must not be moved or
        // merged.
        platform::CommitFile(PackFile);
        break;
      case core::RewriteStep::Kind::Cut:
        platform::SeekFile(PackFile, static_cast<uint32_t>(step.at));
        platform::TruncateFile(PackFile);
        break;
    }
  }
}
