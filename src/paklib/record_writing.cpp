/*
 * Encodes directory records into one reused buffer and writes it out whenever it fills, so that
 * the parts follow each other without gaps.
 */
#include "paklib/record_writing.h"

#include <algorithm>
#include <vector>

namespace paklib {

void WriteRecords(OpenFile& file, RecordParts parts, uint64_t at) {
  constexpr size_t kPieceRecords = 16384;
  size_t total = 0;
  for (const std::span<const core::PackEntry> part : parts) total += part.size();
  std::vector<uint8_t> piece(core::kRecordBytes * std::min(total, kPieceRecords));
  size_t held = 0;
  const auto flush = [&] {
    file.WriteAll(piece.data(), core::kRecordBytes * held, at);
    at += core::kRecordBytes * held;
    held = 0;
  };
  for (const std::span<const core::PackEntry> part : parts)
    for (const core::PackEntry& record : part) {
      core::EncodeEntry(record, &piece[core::kRecordBytes * held]);
      if (++held == kPieceRecords) flush();
    }
  // Writes the remainder: of 16,385 records the loop flushes 16,384 and leaves one; with no
  // records nothing is written.
  if (held != 0) flush();
}

}  // namespace paklib
