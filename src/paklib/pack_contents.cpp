#include "paklib/pack_contents.h"

#include <algorithm>
#include <cstring>

#include "core/directory_checks.h"
#include "core/safe_names.h"
#include "paklib/failure.h"

namespace paklib {

PackContents ReadPack(OpenFile& pack) {
  PackContents contents;
  contents.fileSize = pack.Info().size;
  const auto fail = [&](const std::string& why) { throw Failure(ExitCode::NotAPack, pack.Name() + ": " + why); };
  if (contents.fileSize < core::kHeaderBytes)
    fail("not a pack: " + std::to_string(contents.fileSize) + " bytes, shorter than a pack's 12-byte header");
  uint8_t header[core::kHeaderBytes];
  pack.ReadExact(header, core::kHeaderBytes, 0);
  contents.header = core::DecodeHeader(header);
  if (!core::HasPackMagic(contents.header)) fail("not a pack: it does not begin with \"PACK\"");
  const uint64_t count = core::RecordCount(contents.header);
  if (!core::DirectoryInsideFile(contents.header, contents.fileSize))
    fail("damaged: its directory (" + std::to_string(count) + " records at byte " +
         std::to_string(contents.DirectoryOffset()) + ") runs past the end of the file (" +
         std::to_string(contents.fileSize) + " bytes)");
  std::vector<uint8_t> records(core::kRecordBytes * count);
  if (!records.empty()) pack.ReadExact(records.data(), records.size(), contents.DirectoryOffset());
  contents.entries.reserve(count);
  for (uint64_t i = 0; i < count; ++i) contents.entries.push_back(core::DecodeEntry(&records[core::kRecordBytes * i]));
  return contents;
}

std::string_view NameFieldOf(const core::PackEntry& entry) {
  return {reinterpret_cast<const char*>(entry.name.data()), entry.name.size()};
}

std::string_view EntryName(const core::PackEntry& entry) { return core::NameProper(NameFieldOf(entry)); }

void RequireWholeData(const std::string& packName, const PackContents& pack) {
  for (size_t i = 0; i < pack.entries.size(); ++i)
    if (!core::InsideFile(pack.entries[i], pack.fileSize))
      throw Failure(ExitCode::NotAPack, packName + ": damaged: the data of entry " + std::to_string(i + 1) +
                                            " lies outside the file; nothing was changed");
}

}  // namespace paklib
