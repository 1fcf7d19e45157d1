#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "core/entry_types.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/directory_reader.h"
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

// Each record the arguments pick, in directory order, from a walk of the
// directory: nothing of it is held. Returns what to say of the arguments
// that picked nothing.
template <typename Visit>
std::vector<std::string> ForEachListed(paklib::DirectoryReader& reader, const VerbContext& context, Visit visit) {
  paklib::Selector selector(context.NameArguments(), context.line.wildcards, context.names);
  reader.ForEach([&](uint64_t i, const core::PackEntry& entry) {
    if (selector.Picks(paklib::EntryName(entry))) visit(i, entry);
  });
  return selector.MissingTexts();
}

// Two walks: the first finds the width of the name column.
std::vector<std::string> Table(paklib::DirectoryReader& reader, const VerbContext& context) {
  size_t width = 4;
  ForEachListed(reader, context, [&](uint64_t, const core::PackEntry& entry) {
    width = std::max(width, paklib::ShownWidth(context.names.Shown(paklib::EntryName(entry))));
  });
  context.console.Result(Padded("#", 5, true) + "  " + Padded("name", width, false) + "  " + Padded("size", 10, true) +
                         "  " + Padded("offset", 10, true) + "  type\n");
  return ForEachListed(reader, context, [&](uint64_t i, const core::PackEntry& entry) {
    context.console.Result(Padded(std::to_string(i + 1), 5, true) + "  " +
                           Padded(context.names.Shown(paklib::EntryName(entry)), width, false) + "  " +
                           Padded(std::to_string(entry.size), 10, true) + "  " +
                           Padded(std::to_string(entry.offset), 10, true) + "  " + TrimmedTypeName(entry) + "\n");
  });
}

// Written entry by entry, so that no pack is too large to list.
std::vector<std::string> Json(const std::string& packName, paklib::DirectoryReader& reader,
                              const VerbContext& context) {
  context.console.Result("{\"pack\":" + nlohmann::json(paklib::ShownName(packName)).dump() + ",\"entries\":[");
  bool first = true;
  std::vector<std::string> missing = ForEachListed(reader, context, [&](uint64_t i, const core::PackEntry& entry) {
    const std::string_view name = paklib::EntryName(entry);
    const nlohmann::ordered_json record = {
        {"number", i + 1},    {"name", context.names.Exact(name)}, {"name_hex", paklib::HexBytes(name)},
        {"size", entry.size}, {"offset", entry.offset},          {"type", TrimmedTypeName(entry)}};
    context.console.Result((first ? "\n" : ",\n") + record.dump());
    first = false;
  });
  context.console.Result("\n]}\n");
  return missing;
}

// Exact names for scripts, each ended by a line end or a zero byte.
std::vector<std::string> Names(paklib::DirectoryReader& reader, const VerbContext& context) {
  const char end = context.line.null ? '\0' : '\n';
  return ForEachListed(reader, context, [&](uint64_t, const core::PackEntry& entry) {
    context.console.Result(context.names.ToHost(paklib::EntryName(entry)) + end);
  });
}

}  // namespace

// Patterns that match nothing are named after the entries that matched.
paklib::ExitCode RunList(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  paklib::OpenFile file = OpenPackToRead(context, packName, PackUse::Directory);
  paklib::DirectoryReader reader(file);
  const std::vector<std::string> missing = line.json                 ? Json(packName, reader, context)
                                           : line.names || line.null ? Names(reader, context)
                                                                     : Table(reader, context);
  for (const std::string& text : missing) context.console.Error(paklib::ShownName(packName) + ": " + text);
  return missing.empty() ? paklib::ExitCode::Ok : paklib::ExitCode::Refused;
}

}  // namespace jox_pak
