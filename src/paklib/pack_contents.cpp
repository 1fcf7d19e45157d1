#include "paklib/pack_contents.h"

#include <algorithm>
#include <cstring>

#include "core/safe_names.h"
#include "paklib/failure.h"

namespace paklib {

PackContents ReadPack(OpenFile& pack) {
  PackContents contents;
  contents.fileSize = pack.Info().size;
  const auto fail = [&](const std::string& why) { throw Failure(ExitCode::NotAPack, pack.Name() + ": " + why); };
  if (contents.fileSize < kHeaderBytes)
    fail("not a pack: " + std::to_string(contents.fileSize) + " bytes, shorter than a pack's 12-byte header");
  uint8_t header[kHeaderBytes];
  pack.ReadExact(header, kHeaderBytes, 0);
  contents.header = DecodeHeader(header);
  if (std::memcmp(contents.header.magic.data(), "PACK", 4) != 0) fail("not a pack: it does not begin with \"PACK\"");
  const uint64_t count = static_cast<uint32_t>(contents.header.dirLength) / kRecordBytes;
  const uint64_t end = contents.DirectoryOffset() + kRecordBytes * count;
  if (end > contents.fileSize)
    fail("damaged: its directory (" + std::to_string(count) + " records at byte " +
         std::to_string(contents.DirectoryOffset()) + ") runs past the end of the file (" +
         std::to_string(contents.fileSize) + " bytes)");
  std::vector<uint8_t> records(kRecordBytes * count);
  if (!records.empty()) pack.ReadExact(records.data(), records.size(), contents.DirectoryOffset());
  contents.entries.reserve(count);
  for (uint64_t i = 0; i < count; ++i) contents.entries.push_back(DecodeEntry(&records[kRecordBytes * i]));
  return contents;
}

std::string_view NameFieldOf(const PackEntry& entry) {
  return {reinterpret_cast<const char*>(entry.name.data()), entry.name.size()};
}

std::string_view EntryName(const PackEntry& entry) { return core::NameProper(NameFieldOf(entry)); }

bool InsideFile(const PackEntry& entry, uint64_t fileSize) {
  if (entry.offset < 0 || entry.size < 0) return false;
  return static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size) <= fileSize;
}

void RequireWholeData(const std::string& packName, const PackContents& pack) {
  for (size_t i = 0; i < pack.entries.size(); ++i)
    if (!InsideFile(pack.entries[i], pack.fileSize))
      throw Failure(ExitCode::NotAPack, packName + ": damaged: the data of entry " + std::to_string(i + 1) +
                                            " lies outside the file; nothing was changed");
}

}  // namespace paklib
