/*
 * Checks a pack's header once, on construction, and afterwards hands out its records a piece at a
 * time. The walk relies on those checks: a reader that exists has a directory lying wholly inside
 * the file as measured then.
 */
#include "paklib/directory_reader.h"

#include <algorithm>
#include <string>

#include "core/directory_checks.h"
#include "core/shown_name.h"
#include "paklib/failure.h"

namespace paklib {

DirectoryReader::DirectoryReader(OpenFile& pack) : pack_(pack), fileSize_(pack.Info().size) {
  const auto fail = [&](const std::string& why) { throw Failure(ExitCode::NotAPack, core::ShownName(pack.Name()) + ": " + why); };
  if (fileSize_ < core::kHeaderBytes)
    fail("not a pack: " + std::to_string(fileSize_) + " bytes, shorter than a pack's 12-byte header");
  uint8_t header[core::kHeaderBytes];
  pack.ReadExact(header, core::kHeaderBytes, 0);
  header_ = core::DecodeHeader(header);
  if (!core::HasPackMagic(header_)) fail("not a pack: it does not begin with \"PACK\"");
  count_ = core::RecordCount(header_);
  if (!core::DirectoryInsideFile(header_, fileSize_))
    fail("damaged: its directory (" + std::to_string(count_) + " records at byte " +
         std::to_string(core::DirectoryOffset(header_)) + ") runs past the end of the file (" +
         std::to_string(fileSize_) + " bytes)");
}

uint64_t DirectoryReader::Read(uint64_t first, std::vector<uint8_t>& piece) {
  // The last piece is cut to what remains: 5000 records come as 4096 and then 904. The subtraction
  // is unsigned, so first must not exceed count_; ForEach stops before that.
  const uint64_t records = std::min(kPieceRecords, count_ - first);
  piece.resize(core::kRecordBytes * records);
  pack_.ReadExact(piece.data(), piece.size(), core::DirectoryOffset(header_) + core::kRecordBytes * first);
  return records;
}

}  // namespace paklib
