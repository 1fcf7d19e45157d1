#include <optional>
#include <string>
#include <vector>

#include "jox_pak/command_inputs.h"
#include "jox_pak/pack_notes.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/pack_writer.h"

namespace jox_pak {

paklib::ExitCode RunCreate(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const std::string& packName = context.line.operands[0];
  const std::vector<paklib::InputFile> inputs = GatherCommandInputs(context, IdentityOf(context.files, packName));
  std::vector<paklib::PlannedEntry> entries;
  for (const paklib::InputFile& input : inputs) {
    context.console.Processing(paklib::ShownName(input.name));
    entries.push_back({paklib::NameField(input.name), nullptr, input.path, 0, input.size});
  }
  paklib::WriteNewPack(context.files, packName, entries, context.console);
  NoteEntryCount(context.console, packName, entries.size());
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
