#include <algorithm>
#include <string>

#include "core/entry_types.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {
namespace {

std::string TrimmedTypeName(const PackEntry& entry) {
  std::string name(TypeName(ClassifyEntry(entry)));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string Padded(const std::string& text, size_t width, bool right) {
  const size_t shown = paklib::ShownWidth(text);
  const std::string blanks(shown < width ? width - shown : 0, ' ');
  return right ? blanks + text : text + blanks;
}

std::string Table(const paklib::PackContents& pack) {
  std::vector<std::string> names;
  size_t width = 4;
  for (const PackEntry& entry : pack.entries) {
    names.push_back(paklib::ShownName(paklib::EntryName(entry)));
    width = std::max(width, paklib::ShownWidth(names.back()));
  }
  std::string out = Padded("#", 5, true) + "  " + Padded("name", width, false) + "  " + Padded("size", 10, true) +
                    "  " + Padded("offset", 10, true) + "  type\n";
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    const PackEntry& entry = pack.entries[i];
    out += Padded(std::to_string(i + 1), 5, true) + "  " + Padded(names[i], width, false) + "  " +
           Padded(std::to_string(entry.size), 10, true) + "  " + Padded(std::to_string(entry.offset), 10, true) +
           "  " + TrimmedTypeName(entry) + "\n";
  }
  return out;
}

std::string Json(const std::string& packName, const paklib::PackContents& pack) {
  std::string out = "{\"pack\":" + paklib::JsonString(paklib::ShownName(packName)) + ",\"entries\":[";
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    const PackEntry& entry = pack.entries[i];
    const std::string_view name = paklib::EntryName(entry);
    if (i > 0) out += ",";
    out += "\n{\"number\":" + std::to_string(i + 1) + ",\"name\":" + paklib::JsonString(paklib::ShownName(name)) +
           ",\"name_hex\":\"" + paklib::HexBytes(name) + "\",\"size\":" + std::to_string(entry.size) +
           ",\"offset\":" + std::to_string(entry.offset) + ",\"type\":" + paklib::JsonString(TrimmedTypeName(entry)) +
           "}";
  }
  return out + "\n]}\n";
}

}  // namespace

paklib::ExitCode RunList(const VerbContext& context) {
  context.ExpectOperands(1, 1);
  const std::string& packName = context.line.operands[0];
  paklib::OpenFile file = paklib::OpenFile::ForReading(context.files, packName);
  const paklib::PackContents pack = paklib::ReadPack(file);
  context.console.Result(context.line.json ? Json(packName, pack) : Table(pack));
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
