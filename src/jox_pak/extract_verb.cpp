/*
 * Opens the pack, reads its directory, picks the entries the operands name and writes them to
 * files below the chosen directory. An entry passes a name check, then a bounds check, then
 * ExtractionTarget::Write; the first to object leaves its reason in `why`, and a `why` that is not
 * empty is what counts the entry as refused. Failures of the disk take another way: they are
 * thrown and end the run.
 */
#include <string>
#include <string_view>
#include <vector>

#include "core/safe_names.h"
#include "jox_pak/entry_selection.h"
#include "jox_pak/extraction_target.h"
#include "jox_pak/name_text.h"
#include "jox_pak/pack_contents.h"
#include "jox_pak/verbs.h"

namespace jox_pak {

// Entries whose names or ways are refused are said and counted; the others
// are written all the same.
ExitCode RunExtract(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  OpenFile file = OpenFile::ForReading(context.files, packName);
  const PackContents pack = ReadPack(file);
  const Selection selection = SelectEntries(pack, {line.operands.begin() + 1, line.operands.end()});
  ExtractionTarget target(context.files, line.directory.value_or("."), file.Info().identity);
  uint64_t total = 0;
  // The progress total is summed before the first write, with the same bounds test that the second
  // loop applies.
  for (const size_t i : selection.entries)
    if (InsideFile(pack.entries[i], pack.fileSize)) total += static_cast<uint64_t>(pack.entries[i].size);
  context.console.StartProgress(total);
  const auto advance = [&](uint64_t bytes) { context.console.Advance(bytes); };
  size_t refused = 0;
  for (const size_t i : selection.entries) {
    const PackEntry& entry = pack.entries[i];
    const std::string shown = ShownName(EntryName(entry));
    std::string why;
    // The name is judged for the way it will be used: as a bare name with --flat, else as a path.
    const core::NameFault fault = core::ExtractionFault(NameFieldOf(entry), !line.flat);
    if (fault != core::NameFault::None) {
      why = "its name is refused: " + RefusalReason(fault);
    } else if (!InsideFile(entry, pack.fileSize)) {
      why = "its data lies outside the pack file";
    } else {
      context.console.Processing(shown);
      std::vector<std::string_view> levels;
      if (line.flat)
        levels.push_back(core::BareName(NameFieldOf(entry)));
      else
        levels = core::TreeLevels(NameFieldOf(entry));
      why = target.Write(levels, file, static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size), advance);
    }
    if (!why.empty()) {
      ++refused;
      // Users count entries from 1, so index 0 is reported as entry 1.
      context.console.Error(ShownName(packName) + ": entry " + std::to_string(i + 1) + " (" + shown +
                            ") not extracted: " + why);
    }
  }
  context.console.EndProgress();
  for (const std::string& name : selection.missing)
    context.console.Error(ShownName(packName) + ": " + NoEntryText(pack, name));
  // A missing name outweighs refused entries: one missing and two refused give Refused (5), not
  // Findings (1).
  if (!selection.missing.empty()) return ExitCode::Refused;
  return refused > 0 ? ExitCode::Findings : ExitCode::Ok;
}

}  // namespace jox_pak
