#include <optional>
#include <string>
#include <vector>

#include "core/pack_layout.h"
#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/new_pack_file.h"
#include "paklib/pack_writer.h"

namespace jox_pak {

// A compact copy: header, every entry's data in directory order, directory.
// Without NEW (or with NEW naming the pack itself) the copy replaces the
// pack, which stays locked against other editors meanwhile. Neither name
// may be a symbolic link, a FIFO or a device when the pack is replaced.
paklib::ExitCode RunRebuild(const VerbContext& context) {
  context.ExpectOperands(1, 2);
  const bool dryRun = context.line.dryRun;
  const std::string& packName = context.line.operands[0];
  if (IsStandardStream(packName) && context.line.operands.size() < 2)
    throw paklib::Failure(paklib::ExitCode::Usage, "rebuild: a pack on standard input is rebuilt into a file: give NEW");
  std::optional<paklib::OpenFile> pack;
  pack.emplace(OpenPackToRead(context, packName, PackUse::Data));
  const core::FileIdentity identity = pack->Info().identity;
  std::string target = packName;
  if (context.line.operands.size() == 2) {
    const std::string& named = context.line.operands[1];
    paklib::RequireReplaceable(context.files, named);
    const std::optional<core::FileIdentity> existing = IdentityOf(context.files, named);
    if (!existing || !core::IsOpenPack(*existing, identity)) target = named;
  }
  // A dry run asks what the rebuild would ask of its target, writing nothing.
  if (target == packName) {
    paklib::RequireReplaceable(context.files, packName);
    pack.emplace(paklib::OpenFile::ForChanging(context.files, packName));
  } else if (dryRun) {
    paklib::NewPackFile::CheckTarget(context.files, target);
  }
  paklib::PackContents contents = paklib::ReadPack(*pack);
  paklib::RequireWholeData(packName, contents);
  if (context.console.Verbose())
    for (const core::PackEntry& entry : contents.entries)
      context.console.Processing(paklib::ShownName(paklib::EntryName(entry)));
  if (dryRun) {
    const int64_t compact = core::CompactSize(contents.entries);
    context.console.Result("rebuild " + paklib::ShownName(packName) + (target == packName ? "" : " into " + paklib::ShownName(target)) +
                           ": " + std::to_string(contents.entries.size()) + " entries, " +
                           std::to_string(contents.fileSize) + " bytes now, " + std::to_string(compact) + " after\n");
    return paklib::ExitCode::Ok;
  }
  paklib::WriteCompactCopy(context.files, target, *pack, contents.entries, context.console, target == packName);
  NoteEntryCount(context.console, target, contents.entries.size());
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
