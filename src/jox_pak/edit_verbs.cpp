#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/picture_input.h"
#include "jox_pak/picture_palette.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/name_index.h"
#include "paklib/name_text.h"
#include "paklib/pack_writer.h"

namespace jox_pak {
namespace {

// The pack opened for writing and locked, with what it holds: its records
// are the change's, changed where they lie.
struct EditedPack {
  paklib::OpenFile file;
  paklib::PackChange change;
  paklib::PackBefore before;

  // A dry run opens and locks the pack as the change does, so that it
  // refuses what the change would (read only, held by another program),
  // and writes nothing.
  EditedPack(host_files::FileSystem& files, const std::string& name, bool dryRun)
      : file(paklib::OpenFile::ForChanging(files, name)), before(Read(file, name, change)), dryRun_(dryRun) {}

  // What a change does: in a dry run said on standard output once the
  // change is known to fit, else shown as the name processed with -v.
  void Say(Console& console, const std::string& what, const std::string& processed) {
    if (dryRun_)
      changes_ += what + "\n";
    else
      console.Processing(processed);
  }

  void Write(Console& console) {
    if (!dryRun_) return paklib::WritePackInPlace(file, before, change, console);
    paklib::RequireFits(file.Name(), before, change);
    console.Result(changes_);
  }

 private:
  static paklib::PackBefore Read(paklib::OpenFile& file, const std::string& name, paklib::PackChange& change) {
    paklib::PackContents contents = paklib::ReadPack(file);
    paklib::RequireWholeData(name, contents);
    const paklib::PackBefore before(contents);
    change.records = std::move(contents.entries);
    return before;
  }

  bool dryRun_;
  std::string changes_;
};

}  // namespace

// A missing pack is made, as create makes it, unless --no-create.
paklib::ExitCode RunAdd(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  RefuseStandardStream(context, packName);
  if (!IdentityOf(context.files, packName)) {
    if (context.line.noCreate)
      throw paklib::Failure(paklib::ExitCode::Io, paklib::ShownName(packName) + ": no such pack, and --no-create makes none");
    return CreatePack(context, GatherCommandInputs(context, std::nullopt));
  }
  EditedPack pack(context.files, packName, context.line.dryRun);
  const std::vector<paklib::InputFile> inputs = GatherCommandInputs(context, pack.file.Info().identity);
  // A name the pack holds already replaces the entry read by that name: add
  // never makes a duplicate. Input names differ from each other.
  const paklib::NameIndex index(pack.change.records);
  std::optional<PictureInput> pictures;
  if (context.line.png) {
    const std::optional<std::vector<uint8_t>> own = PackPalette(pack.file);
    pictures.emplace(context, inputs, own ? std::optional<std::span<const uint8_t>>(*own) : std::nullopt);
  }
  for (const paklib::InputFile& input : inputs) {
    if (pictures && pictures->LeftOut(input)) continue;
    const paklib::PlannedEntry added = pictures ? pictures->Plan(input) : PlanAsItIs(input, context.names);
    const std::string name(paklib::EntryName(core::PackEntry{added.name, 0, 0}));
    const std::optional<uint32_t> old = index.First(name);
    const bool replaced = old.has_value();
    if (replaced)
      pack.change.replaced.emplace_back(*old, added);
    else
      pack.change.added.push_back(added);
    const std::string shown = context.names.Shown(name);
    pack.Say(context.console, (replaced ? "replace " : "add ") + shown, shown);
  }
  std::sort(pack.change.replaced.begin(), pack.change.replaced.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  pack.Write(context.console);
  NoteEntryCount(context.console, packName, pack.change.Size());
  return paklib::ExitCode::Ok;
}

// An argument that picks nothing is named; the entries the others pick are
// removed all the same.
paklib::ExitCode RunRemove(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  RefuseStandardStream(context, packName);
  const std::vector<std::string> arguments = context.NameArguments();
  if (arguments.empty())
    throw paklib::Failure(paklib::ExitCode::Usage, "remove: no entries named (jox-pak remove --help says what it takes)");
  EditedPack pack(context.files, packName, line.dryRun);
  std::vector<core::PackEntry>& records = pack.change.records;
  const paklib::Selection selection = paklib::SelectEntries(records, arguments, line.wildcards, context.names);
  {
    // Every entry of a name goes; where there were more, the count is said.
    const paklib::NameIndex index(records);
    for (const size_t i : selection.entries) {
      const std::string_view name = paklib::EntryName(records[i]);
      const std::string shown = context.names.Shown(name);
      pack.Say(context.console, "remove " + shown, shown);
      if (const size_t held = index.All(name).size(); held > 1 && index.First(name) == i)
        context.console.Note(paklib::ShownName(packName) + ": " + shown + ": " + std::to_string(held) +
                             " entries have that name" + (line.dryRun ? "" : "; all are removed"));
    }
  }
  // The kept records move up in place: no second list of every entry.
  size_t kept = 0;
  size_t next = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (next < selection.entries.size() && selection.entries[next] == i) {
      ++next;
      continue;
    }
    if (kept != i) records[kept] = records[i];
    ++kept;
  }
  if (!selection.entries.empty()) {
    records.resize(kept);
    pack.Write(context.console);
  }
  const std::string unchanged = selection.entries.empty() ? "; nothing was changed" : "";
  for (const std::string& text : selection.notFound)
    context.console.Error(paklib::ShownName(packName) + ": " + text + unchanged);
  return selection.missing.empty() ? paklib::ExitCode::Ok : paklib::ExitCode::Refused;
}

paklib::ExitCode RunRename(const VerbContext& context) {
  context.ExpectOperands(3, 3);
  const std::string& packName = context.line.operands[0];
  RefuseStandardStream(context, packName);
  const paklib::NameCoding& names = context.names;
  const std::string from = names.ToPack(context.line.operands[1]);
  const std::string to = names.ToPack(context.line.operands[2]);
  EditedPack pack(context.files, packName, context.line.dryRun);
  const auto field = paklib::NameField(to, names);
  // The entry read by the old name, the first of it, takes the new one.
  const paklib::NameIndex index(pack.change.records);
  if (from != to && index.First(to))
    throw paklib::Failure(paklib::ExitCode::Refused, paklib::ShownName(packName) + ": an entry " + names.Shown(to) +
                                                         " exists; nothing was changed");
  const std::optional<uint32_t> old = index.First(from);
  if (!old)
    throw paklib::Failure(paklib::ExitCode::Refused, paklib::ShownName(packName) + ": no entry " + names.Shown(from) +
                                                         "; nothing was changed");
  const std::string change = names.Shown(from) + " -> " + names.Shown(to);
  pack.Say(context.console, "rename " + change, change);
  pack.change.records[*old].name = field;
  pack.Write(context.console);
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
