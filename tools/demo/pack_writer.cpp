#include "pack_writer.h"

#include <stdexcept>

namespace tools {

Bytes BuildPack(const std::vector<PackItem>& items) {
  constexpr size_t kNameField = 56;
  Bytes pack;
  PutText(pack, "PACK");
  PutLe32(pack, 0);
  PutLe32(pack, 0);
  std::vector<uint32_t> offsets;
  for (const PackItem& item : items) {
    offsets.push_back(static_cast<uint32_t>(pack.size()));
    pack.insert(pack.end(), item.data.begin(), item.data.end());
  }
  const size_t directory = pack.size();
  for (size_t i = 0; i < items.size(); ++i) {
    const std::string& name = items[i].name;
    if (name.size() > kNameField) throw std::runtime_error("entry name too long: " + name);
    PutText(pack, name);
    pack.resize(pack.size() + kNameField - name.size(), 0);
    PutLe32(pack, offsets[i]);
    PutLe32(pack, static_cast<uint32_t>(items[i].data.size()));
  }
  if (pack.size() > 0x7FFFFFFFu) throw std::runtime_error("pack too large");
  StoreLe32(pack, 4, static_cast<uint32_t>(directory));
  StoreLe32(pack, 8, static_cast<uint32_t>(64 * items.size()));
  return pack;
}

}  // namespace tools
