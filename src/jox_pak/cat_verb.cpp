#include <algorithm>
#include <vector>

#include "jox_pak/entry_output.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

// The entries named, in directory order, to standard output; an argument
// that picks nothing is named after the others are written.
paklib::ExitCode RunCat(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  const std::vector<std::string> arguments = context.Arguments();
  if (arguments.empty())
    throw paklib::Failure(paklib::ExitCode::Usage, "cat: no entries named (jox-pak cat --help says what it takes)");
  paklib::OpenFile file = OpenPackToRead(context, packName);
  const paklib::PackContents pack = paklib::ReadPack(file);
  const std::vector<std::string> names = paklib::EntryNames(pack);
  const paklib::Selection selection = paklib::SelectEntries(names, arguments, line.wildcards);
  paklib::ExitCode code = WriteEntriesOut(context, file, pack, selection.entries);
  for (const std::string& argument : selection.missing)
    context.console.Error(paklib::ShownName(packName) + ": " + paklib::NoEntryText(names, argument, line.wildcards));
  if (!selection.missing.empty()) code = paklib::ExitCode::Refused;
  return code;
}

}  // namespace jox_pak
