#include <algorithm>
#include <string>

#include "core/entry_types.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {
namespace {

std::string TrimmedTypeName(const core::PackEntry& entry) {
  std::string name(core::TypeName(core::ClassifyEntry(entry)));
  name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

std::string Padded(const std::string& text, size_t width, bool right) {
  const size_t shown = paklib::ShownWidth(text);
  const std::string blanks(shown < width ? width - shown : 0, ' ');
  return right ? blanks + text : text + blanks;
}

std::string Table(const paklib::PackContents& pack, const std::vector<size_t>& listed) {
  std::vector<std::string> names;
  size_t width = 4;
  for (const size_t i : listed) {
    names.push_back(paklib::ShownName(paklib::EntryName(pack.entries[i])));
    width = std::max(width, paklib::ShownWidth(names.back()));
  }
  std::string out = Padded("#", 5, true) + "  " + Padded("name", width, false) + "  " + Padded("size", 10, true) +
                    "  " + Padded("offset", 10, true) + "  type\n";
  for (size_t k = 0; k < listed.size(); ++k) {
    const size_t i = listed[k];
    const core::PackEntry& entry = pack.entries[i];
    out += Padded(std::to_string(i + 1), 5, true) + "  " + Padded(names[k], width, false) + "  " +
           Padded(std::to_string(entry.size), 10, true) + "  " + Padded(std::to_string(entry.offset), 10, true) +
           "  " + TrimmedTypeName(entry) + "\n";
  }
  return out;
}

std::string Json(const std::string& packName, const paklib::PackContents& pack, const std::vector<size_t>& listed) {
  std::string out = "{\"pack\":" + paklib::JsonString(paklib::ShownName(packName)) + ",\"entries\":[";
  for (size_t k = 0; k < listed.size(); ++k) {
    const size_t i = listed[k];
    const core::PackEntry& entry = pack.entries[i];
    const std::string_view name = paklib::EntryName(entry);
    if (k > 0) out += ",";
    out += "\n{\"number\":" + std::to_string(i + 1) + ",\"name\":" + paklib::JsonString(paklib::ShownName(name)) +
           ",\"name_hex\":\"" + paklib::HexBytes(name) + "\",\"size\":" + std::to_string(entry.size) +
           ",\"offset\":" + std::to_string(entry.offset) + ",\"type\":" + paklib::JsonString(TrimmedTypeName(entry)) + "}";
  }
  return out + "\n]}\n";
}

// Exact names for scripts, each ended by a line end or a zero byte.
std::string Names(const std::vector<std::string>& names, const std::vector<size_t>& listed, bool null) {
  std::string out;
  for (const size_t i : listed) out += names[i] + (null ? '\0' : '\n');
  return out;
}

}  // namespace

// Patterns that match nothing are named after the entries that matched.
paklib::ExitCode RunList(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  paklib::OpenFile file = OpenPackToRead(context, packName);
  const paklib::PackContents pack = paklib::ReadPack(file);
  const std::vector<std::string> names = paklib::EntryNames(pack);
  const paklib::Selection selection = paklib::SelectEntries(names, context.Arguments(), line.wildcards);
  if (line.json)
    context.console.Result(Json(packName, pack, selection.entries));
  else if (line.names || line.null)
    context.console.Result(Names(names, selection.entries, line.null));
  else
    context.console.Result(Table(pack, selection.entries));
  for (const std::string& argument : selection.missing)
    context.console.Error(paklib::ShownName(packName) + ": " + paklib::NoEntryText(names, argument, line.wildcards));
  return selection.missing.empty() ? paklib::ExitCode::Ok : paklib::ExitCode::Refused;
}

}  // namespace jox_pak
