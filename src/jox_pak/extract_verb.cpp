#include <string>
#include <string_view>
#include <vector>

#include "core/safe_names.h"
#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/extraction_target.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

// Entries whose names or ways are refused are said and counted; the others
// are written all the same.
paklib::ExitCode RunExtract(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  paklib::OpenFile file = paklib::OpenFile::ForReading(context.files, packName);
  const paklib::PackContents pack = paklib::ReadPack(file);
  const paklib::Selection selection = paklib::SelectEntries(pack, {line.operands.begin() + 1, line.operands.end()});
  paklib::ExtractionTarget target(context.files, line.directory.value_or("."), file.Info().identity);
  uint64_t total = 0;
  for (const size_t i : selection.entries)
    if (paklib::InsideFile(pack.entries[i], pack.fileSize)) total += static_cast<uint64_t>(pack.entries[i].size);
  context.console.StartProgress(total);
  const auto advance = [&](uint64_t bytes) { context.console.Advance(bytes); };
  size_t refused = 0;
  for (const size_t i : selection.entries) {
    const PackEntry& entry = pack.entries[i];
    const std::string shown = paklib::ShownName(paklib::EntryName(entry));
    std::string why;
    const core::NameFault fault = core::ExtractionFault(paklib::NameFieldOf(entry), !line.flat);
    if (fault != core::NameFault::None) {
      why = "its name is refused: " + paklib::RefusalReason(fault);
    } else if (!paklib::InsideFile(entry, pack.fileSize)) {
      why = "its data lies outside the pack file";
    } else {
      context.console.Processing(shown);
      std::vector<std::string_view> levels;
      if (line.flat)
        levels.push_back(core::BareName(paklib::NameFieldOf(entry)));
      else
        levels = core::TreeLevels(paklib::NameFieldOf(entry));
      why = target.Write(levels, file, static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size), advance);
    }
    if (!why.empty()) {
      ++refused;
      context.console.Error(paklib::ShownName(packName) + ": entry " + std::to_string(i + 1) + " (" + shown +
                            ") not extracted: " + why);
    }
  }
  context.console.EndProgress();
  for (const std::string& name : selection.missing)
    context.console.Error(paklib::ShownName(packName) + ": " + paklib::NoEntryText(pack, name));
  if (!selection.missing.empty()) return paklib::ExitCode::Refused;
  return refused > 0 ? paklib::ExitCode::Findings : paklib::ExitCode::Ok;
}

}  // namespace jox_pak
