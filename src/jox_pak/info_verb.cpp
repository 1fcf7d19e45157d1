#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/entry_types.h"
#include "core/pack_layout.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/verbs.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

// The figures of the full-screen program's pack information page.
paklib::ExitCode RunInfo(const VerbContext& context) {
  context.ExpectOperands(1, 1);
  const std::string& packName = context.line.operands[0];
  paklib::OpenFile file = OpenPackToRead(context, packName);
  const paklib::PackContents pack = paklib::ReadPack(file);
  const int64_t fileSize = static_cast<int64_t>(pack.fileSize);
  const int64_t trueSize = core::CompactSize(pack.entries);
  const bool atEnd = core::DirectoryBehindData(pack.header.dirOffset, pack.entries);
  std::array<size_t, core::kEntryTypeCount> counts{};
  for (const core::PackEntry& entry : pack.entries) ++counts[core::ClassifyEntry(entry)];
  const std::vector<std::pair<std::string, int64_t>> figures = {
      {"size", fileSize},
      {"true_size", trueSize},
      {"rebuild_would_free", (fileSize - trueSize) / 1024},
      {"entries", static_cast<int64_t>(pack.entries.size())},
      {"directory_offset", pack.header.dirOffset},
      {"sounds", static_cast<int64_t>(counts[core::WavSound])},
      {"graphics", static_cast<int64_t>(counts[core::RawGfx])},
      {"demos", static_cast<int64_t>(counts[core::Demo])},
      {"maps", static_cast<int64_t>(counts[core::MapLevel])},
      {"models", static_cast<int64_t>(counts[core::Model3D])},
  };
  if (context.line.json) {
    std::string out = "{\"pack\":" + paklib::JsonString(paklib::ShownName(packName));
    for (const auto& [key, value] : figures) out += ",\"" + key + "\":" + std::to_string(value);
    out += std::string(",\"directory_at_end\":") + (atEnd ? "true" : "false") + "}\n";
    context.console.Result(out);
    return paklib::ExitCode::Ok;
  }
  const auto line = [](const std::string& label, const std::string& value) {
    return std::string(label.size() < 20 ? 20 - label.size() : 0, ' ') + label + " " + value + "\n";
  };
  const auto kilo = [](int64_t bytes) { return std::to_string(bytes) + "   [ " + std::to_string(bytes / 1024) + "k ]"; };
  const std::string position = atEnd ? "End of File (" + std::to_string(pack.header.dirOffset) + ")"
                                     : std::to_string(pack.header.dirOffset);
  context.console.Result(line("PackName:", paklib::ShownName(packName)) + line("PackSize:", kilo(fileSize)) +
                         line("True Size:", kilo(trueSize)) +
                         line("Rebuild would Free:", std::to_string((fileSize - trueSize) / 1024) + "k") +
                         line("Number of Entries:", std::to_string(pack.entries.size())) +
                         line("Directory Position:", position) +
                         line("Number of Sounds:", std::to_string(counts[core::WavSound])) +
                         line("Number of Graphics:", std::to_string(counts[core::RawGfx])) +
                         line("Number of Demos:", std::to_string(counts[core::Demo])) +
                         line("Number of Maps:", std::to_string(counts[core::MapLevel])) +
                         line("Number of 3D Models:", std::to_string(counts[core::Model3D])));
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
