#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/name_text.h"
#include "paklib/pack_writer.h"

namespace jox_pak {
namespace {

// The pack opened for writing and locked, with what it holds.
struct EditedPack {
  paklib::OpenFile file;
  paklib::PackContents contents;
  std::vector<paklib::PlannedEntry> entries;  // the old entries, kept where they are

  EditedPack(FileSystem& files, const std::string& name) : file(paklib::OpenFile::ForWriting(files, name)) {
    file.Lock();
    contents = paklib::ReadPack(file);
    paklib::RequireWholeData(name, contents);
    for (const PackEntry& entry : contents.entries)
      entries.push_back({entry.name, nullptr, {}, static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size)});
  }

  void Write(Console& console) { paklib::WritePackInPlace(file, contents, entries, console); }
};

std::string NameOfEntry(const paklib::PlannedEntry& entry) {
  return std::string(paklib::EntryName(PackEntry{entry.name, 0, 0}));
}

}  // namespace

paklib::ExitCode RunAdd(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  EditedPack pack(context.files, packName);
  const std::vector<paklib::InputFile> inputs = GatherCommandInputs(context, pack.file.Info().identity);
  for (const paklib::InputFile& input : inputs) {
    context.console.Processing(paklib::ShownName(input.name));
    const paklib::PlannedEntry added{paklib::NameField(input.name), nullptr, input.path, 0, input.size};
    bool replaced = false;
    for (paklib::PlannedEntry& entry : pack.entries) {
      if (NameOfEntry(entry) != input.name) continue;
      entry = added;
      replaced = true;
      break;
    }
    if (!replaced) pack.entries.push_back(added);
  }
  pack.Write(context.console);
  NoteEntryCount(context.console, packName, pack.entries.size());
  return paklib::ExitCode::Ok;
}

paklib::ExitCode RunRemove(const VerbContext& context) {
  context.ExpectOperands(2, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  EditedPack pack(context.files, packName);
  const paklib::Selection selection =
      paklib::SelectEntries(pack.contents, {context.line.operands.begin() + 1, context.line.operands.end()});
  if (!selection.missing.empty())
    throw paklib::Failure(paklib::ExitCode::Refused, paklib::ShownName(packName) + ": " +
                                                         paklib::NoEntryText(pack.contents, selection.missing.front()) +
                                                         "; nothing was changed");
  std::vector<paklib::PlannedEntry> kept;
  size_t next = 0;
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    if (next < selection.entries.size() && selection.entries[next] == i) {
      context.console.Processing(paklib::ShownName(NameOfEntry(pack.entries[i])));
      ++next;
      continue;
    }
    kept.push_back(pack.entries[i]);
  }
  pack.entries = kept;
  pack.Write(context.console);
  return paklib::ExitCode::Ok;
}

paklib::ExitCode RunRename(const VerbContext& context) {
  context.ExpectOperands(3, 3);
  const std::string& packName = context.line.operands[0];
  const std::string& from = context.line.operands[1];
  const std::string& to = context.line.operands[2];
  EditedPack pack(context.files, packName);
  const auto field = paklib::NameField(to);
  paklib::PlannedEntry* renamed = nullptr;
  for (paklib::PlannedEntry& entry : pack.entries) {
    const std::string name = NameOfEntry(entry);
    if (name == to && from != to)
      throw paklib::Failure(paklib::ExitCode::Refused, paklib::ShownName(packName) + ": an entry " +
                                                           paklib::ShownName(to) + " exists; nothing was changed");
    if (name == from && renamed == nullptr) renamed = &entry;
  }
  if (renamed == nullptr)
    throw paklib::Failure(paklib::ExitCode::Refused, paklib::ShownName(packName) + ": no entry " +
                                                         paklib::ShownName(from) + "; nothing was changed");
  context.console.Processing(paklib::ShownName(from) + " -> " + paklib::ShownName(to));
  renamed->name = field;
  pack.Write(context.console);
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
