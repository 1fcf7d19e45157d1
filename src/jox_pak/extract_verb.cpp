#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/directory_checks.h"
#include "core/safe_names.h"
#include "jox_pak/entry_output.h"
#include "jox_pak/landed_files.h"
#include "jox_pak/pack_operand.h"
#include "jox_pak/picture_output.h"
#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/extraction_target.h"
#include "paklib/name_coding.h"
#include "paklib/name_index.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {
namespace {

std::string Joined(const std::vector<std::string_view>& levels) {
  std::string path;
  for (const std::string_view level : levels) (path.empty() ? path : path += '/') += level;
  return path;
}

// An entry's levels as host names, flat or as a tree.
std::vector<std::string> HostLevels(const core::ParsedName& parsed, bool flat, const paklib::NameCoding& names) {
  std::vector<std::string> levels;
  if (flat)
    levels.push_back(names.ToHost(parsed.Bare()));
  else
    for (const std::string_view level : parsed.Tree()) levels.push_back(names.ToHost(level));
  return levels;
}

std::vector<std::string_view> Stripped(const std::vector<std::string>& levels, size_t strip) {
  return {levels.begin() + static_cast<std::ptrdiff_t>(strip), levels.end()};
}

}  // namespace

// Entries whose names or ways are refused are said and counted; the others
// are written all the same. Of two entries that land on one file the first
// is written and the later one named as skipped.
paklib::ExitCode RunExtract(const VerbContext& context) {
  context.ExpectOperands(1, SIZE_MAX);
  const CommandLine& line = context.line;
  const std::string& packName = line.operands[0];
  const std::vector<std::string> arguments = context.NameArguments();
  const std::vector<std::string> excludes = context.NameExcludes();
  // An empty list names nothing, as tar takes it: "every entry" is said by
  // naming none and giving no list.
  if (line.from && arguments.empty()) {
    context.console.Note(paklib::ShownName(packName) + ": the --from list names no entry; nothing was extracted");
    return paklib::ExitCode::Ok;
  }
  paklib::OpenFile file = OpenPackToRead(context, packName, PackUse::Data);
  const paklib::PackContents pack = paklib::ReadPack(file);
  paklib::Selection selection = paklib::SelectEntries(pack, arguments, line.wildcards, context.names);
  const auto nameOf = [&](size_t i) { return paklib::EntryName(pack.entries[i]); };
  // Chosen from the selection's own list: 4 bytes an entry, once. Of a name
  // held more than once every reader reads the first entry: the later ones
  // are named, not written.
  const paklib::NameIndex index(pack.entries);
  std::vector<uint32_t> chosen = std::move(selection.entries);
  std::vector<bool> unread(pack.entries.size());  // a bit an entry
  std::erase_if(chosen, [&](uint32_t i) {
    if (paklib::Excluded(excludes, nameOf(i), line.wildcards)) return true;
    if (line.toStdout || index.First(nameOf(i)) == i) return false;
    unread[i] = true;
    return true;
  });
  const size_t strip = line.stripComponents.value_or(0);
  // Entries of no more levels than are stripped are left out, as tar does.
  const auto stripped = [&](size_t i) { return strip > 0 && core::TreeLevels(paklib::NameFieldOf(pack.entries[i])).size() <= strip; };
  std::erase_if(chosen, stripped);
  const std::string shownPack = paklib::ShownName(packName);
  const auto said = [&](size_t i) {
    return shownPack + ": entry " + std::to_string(i + 1) + " (" + context.names.Shown(nameOf(i)) + ")";
  };
  paklib::ExitCode code = paklib::ExitCode::Ok;
  if (line.toStdout) {
    std::vector<core::PackEntry> entries;
    for (const uint32_t i : chosen) entries.push_back(pack.entries[i]);
    code = WriteEntriesOut(context, file, pack.fileSize, chosen, entries);
  } else {
    paklib::ExtractionTarget target(context.files, line.directory.value_or("."), file.Info().identity, line.oldFiles);
    std::optional<PictureOutput> pictures;
    if (line.png) pictures.emplace(context, file);
    uint64_t total = 0;
    for (const size_t i : chosen)
      if (core::InsideFile(pack.entries[i], pack.fileSize)) total += static_cast<uint64_t>(pack.entries[i].size);
    context.console.StartProgress(total);
    const auto advance = [&](uint64_t bytes) { context.console.Advance(bytes); };
    // The files this run wrote, and by which entry: a hash of each path, the
    // path itself made again from the held directory when a hash matches.
    LandedFiles landed;
    const auto pathOf = [&](uint32_t j) {
      const std::vector<std::string> host =
          HostLevels(core::ParsedName(paklib::NameFieldOf(pack.entries[j])), line.flat, context.names);
      return Joined(Stripped(host, strip));
    };
    for (const size_t i : chosen) {
      const core::PackEntry& entry = pack.entries[i];
      std::string why;
      // Parsed once: what is judged is what is written.
      const core::ParsedName parsed(paklib::NameFieldOf(entry));
      const core::NameFault fault = parsed.Fault(!line.flat);
      if (fault != core::NameFault::None) {
        why = "its name is refused: " + paklib::RefusalReason(fault);
      } else if (!core::InsideFile(entry, pack.fileSize)) {
        why = "its data lies outside the pack file";
      } else {
        // Judged as pack bytes above, written as host names.
        const std::vector<std::string> hostLevels = HostLevels(parsed, line.flat, context.names);
        const std::vector<std::string_view> levels = Stripped(hostLevels, strip);
        const std::string path = Joined(levels);
        const uint64_t hash = std::hash<std::string_view>{}(path);
        if (const auto earlier = landed.Find(hash, [&](uint32_t j) { return pathOf(j) == path; })) {
          context.console.Error(said(i) + " skipped: entry " + std::to_string(*earlier + 1) + " was written to " +
                                paklib::ShownName(path) + " before it");
          code = paklib::ExitCode::Findings;
          continue;
        }
        if (context.console.Verbose()) context.console.Processing(context.names.Shown(nameOf(i)));
        const paklib::WriteResult result =
            pictures ? pictures->Extract(target, levels, i, entry, advance)
                     : target.Write(levels, file, static_cast<uint64_t>(entry.offset),
                                    static_cast<uint64_t>(entry.size), advance);
        if (result.written) landed.Add(hash, static_cast<uint32_t>(i));
        why = result.refusal;
      }
      if (!why.empty()) {
        context.console.Error(said(i) + " not extracted: " + why);
        code = paklib::ExitCode::Findings;
      }
    }
    context.console.EndProgress();
    for (uint32_t i = 0; i < unread.size(); ++i)
      if (unread[i])
        context.console.Note(said(i) + " not written: entry " + std::to_string(*index.First(nameOf(i)) + 1) +
                             " has that name, and it is the one read");
  }
  for (const std::string& text : selection.notFound) context.console.Error(shownPack + ": " + text);
  if (!selection.missing.empty()) return paklib::ExitCode::Refused;
  return code;
}

}  // namespace jox_pak
