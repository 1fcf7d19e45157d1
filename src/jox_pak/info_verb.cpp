/*
 * Reports the size, layout and entry counts of one pack, as aligned text or as one JSON object. A
 * single walk of the directory feeds each entry to a layout tally and to a counter for its type;
 * the figures are derived from these afterwards, so nothing may read them before the walk has
 * ended.
 */
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/entry_types.h"
#include "core/pack_layout.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/directory_reader.h"
#include "paklib/name_text.h"

namespace jox_pak {

// The figures of the full-screen program's pack information page.
paklib::ExitCode RunInfo(const VerbContext& context) {
  context.ExpectOperands(1, 1);
  const std::string& packName = context.line.operands[0];
  paklib::OpenFile file = OpenPackToRead(context, packName, PackUse::Directory);
  // The directory is walked, not held.
  paklib::DirectoryReader reader(file);
  core::LayoutTally tally;
  // The braces set every counter to zero; without them the counts would start from undefined
  // values.
  std::array<size_t, core::kEntryTypeCount> counts{};
  reader.ForEach([&](uint64_t, const core::PackEntry& entry) {
    tally.Add(entry);
    ++counts[core::ClassifyEntry(entry)];
  });
  const core::PackHeader& header = reader.Header();
  // Signed, so that a compact size above the file size gives a negative saving instead of wrapping
  // round.
  const int64_t fileSize = static_cast<int64_t>(reader.FileSize());
  const int64_t trueSize = tally.CompactSize();
  const bool atEnd = tally.DirectoryBehindData(header.dirOffset);
  // Only the JSON branch reads this table; the text below is built from the same variables, so a
  // new figure has to be added in both. The sizes are in bytes but rebuild_would_free is in units
  // of 1024, rounded toward zero: 10000 - 4000 = 6000 bytes gives 5.
  const std::vector<std::pair<std::string, int64_t>> figures = {
      {"size", fileSize},
      {"true_size", trueSize},
      {"rebuild_would_free", (fileSize - trueSize) / 1024},
      {"entries", static_cast<int64_t>(reader.Count())},
      {"directory_offset", header.dirOffset},
      {"sounds", static_cast<int64_t>(counts[core::WavSound])},
      {"graphics", static_cast<int64_t>(counts[core::RawGfx])},
      {"demos", static_cast<int64_t>(counts[core::Demo])},
      {"maps", static_cast<int64_t>(counts[core::MapLevel])},
      {"models", static_cast<int64_t>(counts[core::Model3D])},
  };
  if (context.line.json) {
    // The ordered type keeps keys as inserted; the plain json type would sort them.
    nlohmann::ordered_json out = {{"pack", paklib::ShownName(packName)}};
    for (const auto& [key, value] : figures) out[key] = value;
    out["directory_at_end"] = atEnd;
    context.console.Result(out.dump() + "\n");
    return paklib::ExitCode::Ok;
  }
  const auto line = [](const std::string& label, const std::string& value) {
    // Right-aligns labels to 20 columns: "PackName:" has 9 characters and gets 11 blanks. The test
    // keeps the unsigned subtraction from wrapping for a longer label.
    return std::string(label.size() < 20 ? 20 - label.size() : 0, ' ') + label + " " + value + "\n";
  };
  const auto kilo = [](int64_t bytes) { return std::to_string(bytes) + "   [ " + std::to_string(bytes / 1024) + "k ]"; };
  const std::string position =
      atEnd ? "End of File (" + std::to_string(header.dirOffset) + ")" : std::to_string(header.dirOffset);
  context.console.Result(line("PackName:", paklib::ShownName(packName)) + line("PackSize:", kilo(fileSize)) +
                         line("True Size:", kilo(trueSize)) +
                         line("Rebuild would Free:", std::to_string((fileSize - trueSize) / 1024) + "k") +
                         line("Number of Entries:", std::to_string(reader.Count())) +
                         line("Directory Position:", position) +
                         line("Number of Sounds:", std::to_string(counts[core::WavSound])) +
                         line("Number of Graphics:", std::to_string(counts[core::RawGfx])) +
                         line("Number of Demos:", std::to_string(counts[core::Demo])) +
                         line("Number of Maps:", std::to_string(counts[core::MapLevel])) +
                         line("Number of 3D Models:", std::to_string(counts[core::Model3D])));
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
