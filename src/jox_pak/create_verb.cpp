/*
 * Writes a new pack from the files on the command line. Names are gathered and checked before
 * WriteNewPack is called, so a refused or repeated name ends the verb before the writing starts.
 */
#include <optional>
#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/name_text.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/pack_writer.h"
#include "jox_pak/verbs.h"

namespace jox_pak {

ExitCode RunCreate(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  // A pack that does not exist yet gives no identity, which is the usual case and no error.
  const std::vector<InputFile> inputs = GatherCommandInputs(context, IdentityOf(context.files, packName));
  std::vector<PlannedEntry> entries;
  for (const InputFile& input : inputs) {
    context.console.Processing(ShownName(input.name));
    entries.push_back({NameField(input.name), nullptr, input.path, 0, input.size});
  }
  WriteNewPack(context.files, packName, entries, context.console);
  NoteEntryCount(context.console, packName, entries.size());
  return ExitCode::Ok;
}

}  // namespace jox_pak
