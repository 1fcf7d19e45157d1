#include <algorithm>
#include <vector>

#include "jox_pak/entry_output.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/picture_output.h"
#include "jox_pak/verbs.h"
#include "paklib/directory_reader.h"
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
  const std::vector<std::string> arguments = context.NameArguments();
  if (arguments.empty())
    throw paklib::Failure(paklib::ExitCode::Usage, "cat: no entries named (jox-pak cat --help says what it takes)");
  paklib::OpenFile file = OpenPackToRead(context, packName, PackUse::Data);
  // The directory is walked, not held: only the entries picked are kept.
  paklib::DirectoryReader reader(file);
  paklib::Selector selector(arguments, line.wildcards, context.names);
  std::vector<uint32_t> numbers;
  std::vector<core::PackEntry> entries;
  reader.ForEach([&](uint64_t i, const core::PackEntry& entry) {
    if (!selector.Picks(paklib::EntryName(entry))) return;
    numbers.push_back(static_cast<uint32_t>(i));
    entries.push_back(entry);
  });
  paklib::ExitCode code = line.png ? PictureOutput(context, file).WriteOut(reader.FileSize(), numbers, entries)
                                   : WriteEntriesOut(context, file, reader.FileSize(), numbers, entries);
  const std::vector<std::string> missing = selector.MissingTexts();
  for (const std::string& text : missing) context.console.Error(paklib::ShownName(packName) + ": " + text);
  if (!missing.empty()) code = paklib::ExitCode::Refused;
  return code;
}

}  // namespace jox_pak
