/*
 * Changes an existing pack by editing a plan of its entries. Each verb opens, locks and reads the
 * pack through EditedPack, alters the list of planned entries in memory, and calls Write once at
 * the end. Refusals are thrown before that call, so they leave the pack as it was.
 */
#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/entry_selection.h"
#include "jox_pak/name_text.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/pack_writer.h"
#include "jox_pak/verbs.h"

namespace jox_pak {
namespace {

// The pack opened for writing and locked, with what it holds.
struct EditedPack {
  OpenFile file;
  PackContents contents;
  std::vector<PlannedEntry> entries;  // the old entries, kept where they are

  // The lock comes before the reading, so that the plan is built from contents read under it.
  // entries gets one element for each of contents.entries in the same order, so an index into one
  // fits the other until a verb changes the list.
  EditedPack(FileSystem& files, const std::string& name) : file(OpenFile::ForWriting(files, name)) {
    file.Lock();
    contents = ReadPack(file);
    RequireWholeData(name, contents);
    for (const PackEntry& entry : contents.entries)
      entries.push_back({entry.name, nullptr, {}, static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size)});
  }

  void Write(Console& console) { WritePackInPlace(file, contents, entries, console); }
};

// EntryName takes a PackEntry, so the name is wrapped in one with zero offset and size; the result
// is copied out before that temporary ends.
std::string NameOfEntry(const PlannedEntry& entry) {
  return std::string(EntryName(PackEntry{entry.name, 0, 0}));
}

}  // namespace

ExitCode RunAdd(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  EditedPack pack(context.files, packName);
  const std::vector<InputFile> inputs = GatherCommandInputs(context, pack.file.Info().identity);
  for (const InputFile& input : inputs) {
    context.console.Processing(ShownName(input.name));
    const PlannedEntry added{NameField(input.name), nullptr, input.path, 0, input.size};
    bool replaced = false;
    // A new file takes the place of the first entry with its name, and other names go to the end:
    // adding b and c to a, b gives a, b, c with b's data from the new file. Input names are
    // distinct, so no input replaces another.
    for (PlannedEntry& entry : pack.entries) {
      if (NameOfEntry(entry) != input.name) continue;
      entry = added;
      replaced = true;
      break;
    }
    if (!replaced) pack.entries.push_back(added);
  }
  pack.Write(context.console);
  NoteEntryCount(context.console, packName, pack.entries.size());
  return ExitCode::Ok;
}

ExitCode RunRemove(const VerbContext& context) {
  context.ExpectOperands(2, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  EditedPack pack(context.files, packName);
  const Selection selection = SelectEntries(pack.contents, {context.line.operands.begin() + 1, context.line.operands.end()});
  // One unmatched operand refuses the whole removal, and the message names the first.
  if (!selection.missing.empty())
    throw Failure(ExitCode::Refused, ShownName(packName) + ": " + NoEntryText(pack.contents, selection.missing.front()) +
                                         "; nothing was changed");
  std::vector<PlannedEntry> kept;
  // Walks the entries and the selected indexes side by side, which needs the indexes ascending and
  // without repeats. With 1 and 3 selected out of four entries, 0 and 2 are kept.
  size_t next = 0;
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    if (next < selection.entries.size() && selection.entries[next] == i) {
      context.console.Processing(ShownName(NameOfEntry(pack.entries[i])));
      ++next;
      continue;
    }
    kept.push_back(pack.entries[i]);
  }
  pack.entries = kept;
  pack.Write(context.console);
  return ExitCode::Ok;
}

ExitCode RunRename(const VerbContext& context) {
  context.ExpectOperands(3, 3);
  const std::string& packName = context.line.operands[0];
  const std::string& from = context.line.operands[1];
  const std::string& to = context.line.operands[2];
  EditedPack pack(context.files, packName);
  const auto field = NameField(to);
  PlannedEntry* renamed = nullptr;
  for (PlannedEntry& entry : pack.entries) {
    const std::string name = NameOfEntry(entry);
    // The loop does not stop at the entry to rename, because one already called `to` may stand
    // behind it. Renaming an entry to its own name is let through.
    if (name == to && from != to)
      throw Failure(ExitCode::Refused, ShownName(packName) + ": an entry " + ShownName(to) + " exists; nothing was changed");
    // Among entries of the same name the first is renamed, as cat shows the first.
    if (name == from && renamed == nullptr) renamed = &entry;
  }
  if (renamed == nullptr)
    throw Failure(ExitCode::Refused, ShownName(packName) + ": no entry " + ShownName(from) + "; nothing was changed");
  context.console.Processing(ShownName(from) + " -> " + ShownName(to));
  // Only the name changes; the plan still takes the data from its old place. The pointer holds
  // because entries has not been resized since the search.
  renamed->name = field;
  pack.Write(context.console);
  return ExitCode::Ok;
}

}  // namespace jox_pak
