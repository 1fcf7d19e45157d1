#include <optional>
#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/pack_writer.h"

namespace jox_pak {

// A compact copy: header, every entry's data in directory order, directory.
// Without NEW (or with NEW naming the pack itself) the copy replaces the
// pack, which stays locked against other editors meanwhile.
paklib::ExitCode RunRebuild(const VerbContext& context) {
  context.ExpectOperands(1, 2);
  const std::string& packName = context.line.operands[0];
  std::optional<paklib::OpenFile> pack;
  pack.emplace(paklib::OpenFile::ForReading(context.files, packName));
  const core::FileIdentity identity = pack->Info().identity;
  std::string target = packName;
  if (context.line.operands.size() == 2) {
    const std::optional<core::FileIdentity> existing = IdentityOf(context.files, context.line.operands[1]);
    if (!existing || !core::IsOpenPack(*existing, identity)) target = context.line.operands[1];
  }
  if (target == packName) {
    pack.emplace(paklib::OpenFile::ForWriting(context.files, packName));
    pack->Lock();
  }
  const paklib::PackContents contents = paklib::ReadPack(*pack);
  paklib::RequireWholeData(packName, contents);
  std::vector<paklib::PlannedEntry> entries;
  for (const PackEntry& entry : contents.entries) {
    context.console.Processing(paklib::ShownName(paklib::EntryName(entry)));
    entries.push_back({entry.name, &*pack, {}, static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size)});
  }
  paklib::WriteNewPack(context.files, target, entries, context.console);
  NoteEntryCount(context.console, target, entries.size());
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
