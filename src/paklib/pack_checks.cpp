/*
 * Examines an opened pack's header, directory and names and hands each problem to a callback as a
 * Finding, without changing the pack. The constructor sorts out overlapping data and indexes the
 * names once, since both need all entries together. ForEachFinding then reports on the pack as a
 * whole and passes each index to EntryFindings, which looks up those two results. Texts are built
 * just before the callback gets them, so findings do not pile up here. Entry numbers in findings
 * are 1-based, while the code indexes from 0.
 */
#include "paklib/pack_checks.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "core/directory_checks.h"
#include "core/levels.h"
#include "core/safe_names.h"
#include "core/utf8.h"
#include "paklib/name_text.h"

namespace paklib {
namespace {

std::string Range(uint64_t from, uint64_t to) { return "bytes " + std::to_string(from) + "-" + std::to_string(to); }

// Widened to 64 bits before adding: offset and size are 32-bit, and their sum could overflow
// there.
int64_t End(const core::PackEntry& entry) { return int64_t{entry.offset} + entry.size; }

// Entries whose data lie inside the file, in order of their data: each
// later start before the furthest end so far overlaps the entry that
// reaches it.
std::vector<uint32_t> Overlaps(const PackContents& pack) {
  std::vector<uint32_t> with(pack.entries.size(), 0);
  std::vector<uint32_t> order;
  // Empty entries cover no bytes and so cannot overlap. Entries outside the file are reported as
  // such, and their ends would distort the sweep.
  for (uint32_t i = 0; i < pack.entries.size(); ++i)
    if (core::InsideFile(pack.entries[i], pack.fileSize) && pack.entries[i].size != 0) order.push_back(i);
  // Equal offsets are ordered by index, so the result does not depend on how std::sort leaves
  // ties.
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return pack.entries[a].offset != pack.entries[b].offset ? pack.entries[a].offset < pack.entries[b].offset : a < b;
  });
  uint32_t furthest = order.empty() ? 0 : order.front();
  // Comparing with the furthest end, not the previous entry's, catches data nested in a long
  // entry. With entry 1 at 12-111, entry 2 at 20-29 and entry 3 at 50-59, entry 3 starts behind
  // entry 2 but is still marked as overlapping entry 1, because entry 2's end of 30 never replaces
  // 112.
  for (size_t k = 1; k < order.size(); ++k) {
    const core::PackEntry& entry = pack.entries[order[k]];
    if (entry.offset < End(pack.entries[furthest])) with[order[k]] = furthest + 1;
    if (End(entry) > End(pack.entries[furthest])) furthest = order[k];
  }
  return with;
}

// Bytes behind the directory and every entry's data: what a change that
// was stopped before its header switched leaves. The next change cuts them
// off, so they are a note, not a fault.
void CheckTail(const PackContents& pack, const std::function<void(const Finding&)>& report) {
  // A negative directory length counts as 0; cast to unsigned as it is, it would become a huge
  // number and spoil the end.
  uint64_t end = std::max<uint64_t>(core::kHeaderBytes, pack.DirectoryOffset() + static_cast<uint64_t>(std::max(
                                                                                     pack.header.dirLength, 0)));
  // Data outside the file is left out, as an end past the file's own would hide a real leftover. A
  // directory at 100 of 128 bytes, with all data before it, gives an end of 228; in a file of 300
  // bytes, 72 are left from byte 228 on.
  for (const core::PackEntry& entry : pack.entries)
    if (core::InsideFile(entry, pack.fileSize))
      end = std::max(end, static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size));
  if (pack.fileSize <= end) return;
  const uint64_t left = pack.fileSize - end;
  report({"leftover", 0,
          std::to_string(left) + (left == 1 ? " byte" : " bytes") + " from byte " + std::to_string(end) +
              " on, behind the directory and all entry data, belong to no entry (an interrupted change "
              "leaves such bytes); the next change or a rebuild reclaims them",
          false});
}

}  // namespace

// Keeps a reference to the pack, and the overlaps and name index describe its entries as they are
// now, so the entries must not change while the check is in use.
PackCheck::PackCheck(const PackContents& pack, const NameCoding& coding)
    : pack_(pack), overlapWith_(Overlaps(pack)), names_(pack.entries), coding_(coding) {}

void PackCheck::ForEachFinding(const std::function<void(const Finding&)>& report) const {
  if (!core::WholeRecords(pack_.header))
    report({"directory", 0,
            "the directory length " + std::to_string(pack_.header.dirLength) + " is not a multiple of 64", true});
  // A pack without entries is exempt, since it has no records that could lie over the header.
  if (!pack_.entries.empty() && pack_.DirectoryOffset() < core::kHeaderBytes)
    report({"directory", 0, "the directory starts inside the header", true});
  CheckTail(pack_, report);
  if (pack_.entries.size() > core::kLoadLimit)
    report({"limit", 0,
            std::to_string(pack_.entries.size()) + " entries: the full-screen program opens at most " +
                std::to_string(core::kLoadLimit),
            false});
  for (uint32_t i = 0; i < pack_.entries.size(); ++i) EntryFindings(i, report);
}

void PackCheck::EntryFindings(uint32_t i, const std::function<void(const Finding&)>& report) const {
  const core::PackEntry& entry = pack_.entries[i];
  const size_t number = size_t{i} + 1;
  // The overlap tests come in the else branch, so an entry outside the file gets this one finding
  // about its data. The name checks further down run either way.
  if (!core::InsideFile(entry, pack_.fileSize)) {
    report({"outside", number,
            "its data (offset " + std::to_string(entry.offset) + ", size " + std::to_string(entry.size) +
                ") lies outside the file of " + std::to_string(pack_.fileSize) + " bytes",
            true});
  } else if (entry.size != 0) {
    const uint64_t from = static_cast<uint64_t>(entry.offset);
    const uint64_t to = from + static_cast<uint64_t>(entry.size);
    if (from < core::kHeaderBytes) report({"overlap", number, "its data overlaps the header", true});
    // Both ranges are half-open, so touching is no overlap: data at 100 of size 50 ends at 150 and
    // is clear of a directory starting at 150. The message shows the last byte itself, hence to -
    // 1.
    if (from < pack_.DirectoryEnd() && pack_.DirectoryOffset() < to)
      report({"overlap", number, "its data (" + Range(from, to - 1) + ") overlaps the directory", true});
    if (overlapWith_[i] != 0)
      report({"overlap", number, "its data overlaps that of entry " + std::to_string(overlapWith_[i]), true});
  }
  const std::string_view field = NameFieldOf(entry);
  const std::string_view name = EntryName(entry);
  // EntryName stops at the first zero, so a full-length result means the field holds none.
  if (name.size() == core::kNameBytes)
    report({"unterminated", number,
            "its name fills all 56 bytes with no terminating zero: the format allows it, but a game engine reads "
            "names up to a zero byte and cannot open this entry (rename it to 55 bytes or fewer)",
            false, true});
  // Only a name with a multi-byte character reads otherwise as UTF-8; ASCII
  // bytes, control codes among them, mean the same to an older jox-pak.
  const bool multiByte = std::any_of(name.begin(), name.end(), [](char c) { return (c & 0x80) != 0; });
  if (multiByte && core::IsUtf8(name) && !coding_.Raw())
    report({"utf8", number,
            "its name's bytes are UTF-8 text (" + ShownName(name) +
                "): probably stored as a host name by an older jox-pak; a pack's names are CP437, and so it reads "
                "as shown (--raw-names takes names byte for byte)",
            false});
  // The dereference relies on the index having been built from these same entries, so this name
  // must be in it. If entries 2, 5 and 9 share a name, 5 and 9 each get a note pointing to 2, and
  // 2 gets none.
  if (const uint32_t first = *names_.First(name); first != i)
    report({"duplicate", number,
            "its name is that of entry " + std::to_string(first + 1) +
                ", which jox-pak and quakespasm read; darkplaces and PhysicsFS read the last entry of a name instead",
            false});
  // What a folder view (jox-pak mount) leaves out: a name with an empty
  // level, or one that an entry's folder also is (named at that entry).
  if (core::TreeFault(field) == core::NameFault::None) {
    if (core::HasEmptyLevel(name))
      report({"path", number, "its name has an empty or \".\" level: jox-pak mount does not show it", false});
    // Tries each leading folder, shortest first: for "a/b/c" it looks up "a", then "a/b". The
    // first one that is also an entry's name ends the search, so an entry gets at most one such
    // note.
    for (size_t k = 0; k < name.size(); ++k) {
      if (!core::IsLevelSeparator(name[k])) continue;
      const std::optional<uint32_t> file = names_.First(name.substr(0, k));
      if (!file) continue;
      report({"path", number,
              "its folder " + coding_.Shown(name.substr(0, k)) + " is also the name of entry " +
                  std::to_string(*file + 1) + ", which jox-pak mount does not show",
              false});
      break;
    }
  }
  // Extraction into folders is tried before flat extraction, and the first refusal ends the loop.
  // A flat fault is therefore reported just for names the folder form accepts, and an entry gets
  // at most one "refused" finding.
  for (const bool tree : {true, false}) {
    const core::NameFault fault = core::ExtractionFault(field, tree);
    if (fault == core::NameFault::None) continue;
    report({"refused", number,
            std::string(tree ? "extraction" : "flat extraction") + " refuses its name " + coding_.Shown(name) + ": " +
                RefusalReason(fault),
            true});
    break;
  }
}

}  // namespace paklib
