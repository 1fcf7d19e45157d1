/*
 * Builds a pack in one growing buffer. Blank header bytes come first, then each item's data while
 * its offset and size are noted, then the directory made from those notes. The header is encoded
 * last, over the reserved bytes, because the directory's start is known only once all data is in.
 */
#include "pack_writer.h"

#include <algorithm>
#include <stdexcept>

#include "core/pack_format.h"

namespace tools {

Bytes BuildPack(const std::vector<PackItem>& items) {
  Bytes pack(core::kHeaderBytes, 0);
  std::vector<core::PackEntry> entries;
  for (const PackItem& item : items) {
    if (item.name.size() > core::kNameBytes) throw std::runtime_error("entry name too long: " + item.name);
    core::PackEntry entry;
    std::copy(item.name.begin(), item.name.end(), entry.name.begin());
    // The size check that ended the previous pass keeps this offset within int32_t.
    entry.offset = static_cast<int32_t>(pack.size());
    entry.size = static_cast<int32_t>(item.data.size());
    entries.push_back(entry);
    pack.insert(pack.end(), item.data.begin(), item.data.end());
    if (pack.size() > 0x7FFFFFFFu) throw std::runtime_error("pack too large");
  }
  core::PackHeader header;
  header.magic = core::kPackMagic;
  header.dirOffset = static_cast<int32_t>(pack.size());
  header.dirLength = static_cast<int32_t>(core::kRecordBytes * entries.size());
  if (pack.size() + core::kRecordBytes * entries.size() > 0x7FFFFFFFu) throw std::runtime_error("pack too large");
  pack.resize(pack.size() + core::kRecordBytes * entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    core::EncodeEntry(entries[i], pack.data() + header.dirOffset + core::kRecordBytes * i);
  core::EncodeHeader(header, pack.data());
  return pack;
}

}  // namespace tools
