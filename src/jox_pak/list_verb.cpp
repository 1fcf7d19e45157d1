/*
 * Prints a pack's directory as an aligned table or as JSON. RunList reads the whole directory
 * first, so a pack that cannot be read fails before any listing is output. Both forms are built as
 * one string and number entries from 1, with names passed through ShownName and types through
 * TrimmedTypeName.
 */
#include <algorithm>
#include <string>

#include "core/entry_types.h"
#include "jox_pak/name_text.h"
#include "jox_pak/pack_contents.h"
#include "jox_pak/verbs.h"

namespace jox_pak {
namespace {

std::string TrimmedTypeName(const PackEntry& entry) {
  std::string name(TypeName(ClassifyEntry(entry)));
  // When the name is all blanks the search gives npos, and npos + 1 wraps to 0, which erases
  // everything.
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

// Counts columns, not bytes, so names with multi-byte characters still line up. "12" at width 5 on
// the right gives three blanks and "12"; text wider than the width is kept whole.
std::string Padded(const std::string& text, size_t width, bool right) {
  const size_t shown = ShownWidth(text);
  const std::string blanks(shown < width ? width - shown : 0, ' ');
  return right ? blanks + text : text + blanks;
}

std::string Table(const PackContents& pack) {
  std::vector<std::string> names;
  // The heading "name" needs 4 columns even when the names are shorter or there are no entries.
  size_t width = 4;
  for (const PackEntry& entry : pack.entries) {
    names.push_back(ShownName(EntryName(entry)));
    width = std::max(width, ShownWidth(names.back()));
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

std::string Json(const std::string& packName, const PackContents& pack) {
  // The pack's name may hold arbitrary bytes; ShownName turns it into the valid UTF-8 that
  // JsonString expects.
  std::string out = "{\"pack\":" + JsonString(ShownName(packName)) + ",\"entries\":[";
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    const PackEntry& entry = pack.entries[i];
    const std::string_view name = EntryName(entry);
    // The comma goes before each object but the first, so none trails the last one.
    if (i > 0) out += ",";
    // The "name" value still holds ShownName's escapes after JSON decoding, so a\b reads back as
    // a\\b. The hex form gives the exact bytes.
    out += "\n{\"number\":" + std::to_string(i + 1) + ",\"name\":" + JsonString(ShownName(name)) +
           ",\"name_hex\":\"" + HexBytes(name) + "\",\"size\":" + std::to_string(entry.size) +
           ",\"offset\":" + std::to_string(entry.offset) + ",\"type\":" + JsonString(TrimmedTypeName(entry)) + "}";
  }
  return out + "\n]}\n";
}

}  // namespace

ExitCode RunList(const VerbContext& context) {
  context.ExpectOperands(1, 1);
  const std::string& packName = context.line.operands[0];
  OpenFile file = OpenFile::ForReading(context.files, packName);
  const PackContents pack = ReadPack(file);
  context.console.Result(context.line.json ? Json(packName, pack) : Table(pack));
  return ExitCode::Ok;
}

}  // namespace jox_pak
