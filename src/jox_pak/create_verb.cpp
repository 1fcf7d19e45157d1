/*
 * Builds a new pack from gathered input files, to a named file or to standard output. RunCreate
 * settles where the pack goes and which file must be kept out of the inputs, then CreatePack plans
 * one entry per input and hands the whole plan to a writer. A dry run makes the same plan but ends
 * in checks and a list of changes.
 */
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/picture_input.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/new_pack_file.h"
#include "paklib/pack_writer.h"

namespace jox_pak {

// Also called by RunAdd when its pack is missing, so operand 0 must be the pack's name for both
// verbs.
paklib::ExitCode CreatePack(const VerbContext& context, const std::vector<paklib::InputFile>& inputs) {
  const std::string& packName = context.line.operands[0];
  std::optional<PictureInput> pictures;
  // No palette is passed, as there is no pack yet to take one from; RunAdd passes that of the pack
  // it changes.
  if (context.line.png) pictures.emplace(context, inputs, std::nullopt);
  std::vector<paklib::PlannedEntry> entries;
  entries.reserve(inputs.size());
  std::string changes;  // a dry run's, said once they are known to fit
  for (const paklib::InputFile& input : inputs) {
    if (pictures && pictures->LeftOut(input)) continue;
    entries.push_back(pictures ? pictures->Plan(input) : PlanAsItIs(input, context.names));
    // The shown name is made only when a dry run or -v will use it.
    if (!context.line.dryRun && !context.console.Verbose()) continue;
    const std::string shown = context.names.Shown(paklib::EntryName(core::PackEntry{entries.back().name, 0, 0}));
    if (context.line.dryRun)
      changes += "add " + shown + "\n";
    else
      context.console.Processing(shown);
  }
  if (context.line.dryRun) {
    // The checks come before the list is printed, so a dry run that fails here puts no changes on
    // standard output.
    paklib::RequireFits(packName, entries);
    if (!IsStandardStream(packName)) paklib::NewPackFile::CheckTarget(context.files, packName);
    context.console.Result(changes);
    return paklib::ExitCode::Ok;
  }
  if (IsStandardStream(packName))
    paklib::WritePackToStream(context.files, STDOUT_FILENO, "standard output", entries, context.console);
  else
    paklib::WriteNewPack(context.files, packName, entries, context.console);
  NoteEntryCount(context.console, packName, entries.size());
  return paklib::ExitCode::Ok;
}

// "-" writes the pack to standard output, never to a terminal; when that is
// a file in the tree taken, the file is left out as the pack itself is.
paklib::ExitCode RunCreate(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  if (!IsStandardStream(packName))
    return CreatePack(context, GatherCommandInputs(context, IdentityOf(context.files, packName)));
  // A dry run may go to a terminal, because it prints text and no pack data.
  if (!context.line.dryRun && ::isatty(STDOUT_FILENO) == 1)
    throw paklib::Failure(paklib::ExitCode::Usage,
                          "create: standard output is a terminal; send the pack to a file or a pipe");
  std::optional<core::FileIdentity> output;
  // Only a regular file has an identity worth leaving out; for a pipe `output` stays empty.
  if (host_files::FileInfo info; context.files.StatHandle(STDOUT_FILENO, info) == 0 &&
                                 info.kind == host_files::FileKind::File)
    output = info.identity;
  return CreatePack(context, GatherCommandInputs(context, output));
}

}  // namespace jox_pak
