#include <optional>
#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "paklib/name_text.h"
#include "jox_pak/pack_notes.h"
#include "paklib/pack_writer.h"
#include "jox_pak/verbs.h"

namespace jox_pak {

paklib::ExitCode CreatePack(const VerbContext& context, const std::vector<paklib::InputFile>& inputs) {
  const std::string& packName = context.line.operands[0];
  std::vector<paklib::PlannedEntry> entries;
  for (const paklib::InputFile& input : inputs) {
    if (context.line.dryRun)
      context.console.Result("add " + paklib::ShownName(input.name) + "\n");
    else
      context.console.Processing(paklib::ShownName(input.name));
    entries.push_back({paklib::NameField(input.name), nullptr, input.path, 0, input.size});
  }
  if (context.line.dryRun) return paklib::ExitCode::Ok;
  paklib::WriteNewPack(context.files, packName, entries, context.console);
  NoteEntryCount(context.console, packName, entries.size());
  return paklib::ExitCode::Ok;
}

paklib::ExitCode RunCreate(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  return CreatePack(context, GatherCommandInputs(context, IdentityOf(context.files, packName)));
}

}  // namespace jox_pak
