/*
 * Lays out a pack in one pass over the items, noting where each one's data lands, then adds the
 * directory and fills in the header once its position is known.
 */
#include "pack_writer.h"

#include <algorithm>
#include <stdexcept>

#include "core/pack_format.h"

namespace tools {

Bytes BuildPack(const std::vector<PackItem>& items) {
  Bytes pack(kHeaderBytes, 0);
  std::vector<PackEntry> entries;
  for (const PackItem& item : items) {
    if (item.name.size() > kNameBytes) throw std::runtime_error("entry name too long: " + item.name);
    PackEntry entry;
    std::copy(item.name.begin(), item.name.end(), entry.name.begin());
    // Taken before the data is appended, so the first item starts right behind the header.
    entry.offset = static_cast<int32_t>(pack.size());
    entry.size = static_cast<int32_t>(item.data.size());
    entries.push_back(entry);
    pack.insert(pack.end(), item.data.begin(), item.data.end());
    // An oversized item may already have been narrowed above, but this throws before such an entry
    // can be written.
    if (pack.size() > 0x7FFFFFFFu) throw std::runtime_error("pack too large");
  }
  PackHeader header;
  header.magic = {'P', 'A', 'C', 'K'};
  header.dirOffset = static_cast<int32_t>(pack.size());
  header.dirLength = static_cast<int32_t>(kRecordBytes * entries.size());
  if (pack.size() + kRecordBytes * entries.size() > 0x7FFFFFFFu) throw std::runtime_error("pack too large");
  // Growing may move the buffer, so the pointers below are taken only afterwards.
  pack.resize(pack.size() + kRecordBytes * entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    EncodeEntry(entries[i], pack.data() + header.dirOffset + kRecordBytes * i);
  EncodeHeader(header, pack.data());
  return pack;
}

}  // namespace tools
