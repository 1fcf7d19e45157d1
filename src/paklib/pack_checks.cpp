#include "paklib/pack_checks.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <string_view>

#include "core/directory_checks.h"
#include "core/safe_names.h"
#include "paklib/name_text.h"

namespace paklib {
namespace {

std::string Range(uint64_t from, uint64_t to) { return "bytes " + std::to_string(from) + "-" + std::to_string(to); }

void CheckLayout(const PackContents& pack, std::vector<Finding>& findings) {
  if (!core::WholeRecords(pack.header))
    findings.push_back({"directory", 0,
                        "the directory length " + std::to_string(pack.header.dirLength) + " is not a multiple of 64",
                        true});
  if (!pack.entries.empty() && pack.DirectoryOffset() < core::kHeaderBytes)
    findings.push_back({"directory", 0, "the directory starts inside the header", true});
}

// Entries against the file, the header, the directory and each other.
void CheckData(const PackContents& pack, std::vector<Finding>& findings) {
  std::vector<size_t> order;
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    const core::PackEntry& entry = pack.entries[i];
    if (!core::InsideFile(entry, pack.fileSize)) {
      findings.push_back({"outside", i + 1,
                          "its data (offset " + std::to_string(entry.offset) + ", size " + std::to_string(entry.size) +
                              ") lies outside the file of " + std::to_string(pack.fileSize) + " bytes",
                          true});
      continue;
    }
    if (entry.size == 0) continue;
    const uint64_t from = static_cast<uint64_t>(entry.offset);
    const uint64_t to = from + static_cast<uint64_t>(entry.size);
    if (from < core::kHeaderBytes) findings.push_back({"overlap", i + 1, "its data overlaps the header", true});
    if (from < pack.DirectoryEnd() && pack.DirectoryOffset() < to)
      findings.push_back({"overlap", i + 1, "its data (" + Range(from, to - 1) + ") overlaps the directory", true});
    order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pack.entries[a].offset < pack.entries[b].offset; });
  // The entry reaching furthest so far: each later start before its end overlaps it.
  size_t furthest = order.empty() ? 0 : order.front();
  for (size_t k = 1; k < order.size(); ++k) {
    const core::PackEntry& reach = pack.entries[furthest];
    const core::PackEntry& entry = pack.entries[order[k]];
    if (static_cast<int64_t>(entry.offset) < static_cast<int64_t>(reach.offset) + reach.size)
      findings.push_back(
          {"overlap", order[k] + 1, "its data overlaps that of entry " + std::to_string(furthest + 1), true});
    if (static_cast<int64_t>(entry.offset) + entry.size > static_cast<int64_t>(reach.offset) + reach.size)
      furthest = order[k];
  }
}

// Bytes behind the directory and every entry's data: what a change that
// was stopped before its header switched leaves. The next change cuts them
// off, so they are a note, not a fault.
void CheckTail(const PackContents& pack, std::vector<Finding>& findings) {
  uint64_t end = std::max<uint64_t>(core::kHeaderBytes, pack.DirectoryOffset() + static_cast<uint64_t>(std::max(
                                                                                     pack.header.dirLength, 0)));
  for (const core::PackEntry& entry : pack.entries)
    if (core::InsideFile(entry, pack.fileSize))
      end = std::max(end, static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size));
  if (pack.fileSize <= end) return;
  const uint64_t left = pack.fileSize - end;
  findings.push_back({"leftover", 0,
                      std::to_string(left) + (left == 1 ? " byte" : " bytes") + " from byte " + std::to_string(end) +
                          " on, behind the directory and all entry data, belong to no entry (an interrupted change "
                          "leaves such bytes); the next change or a rebuild reclaims them",
                      false});
}

void CheckNames(const PackContents& pack, std::vector<Finding>& findings) {
  std::map<std::string_view, size_t> first;
  for (size_t i = 0; i < pack.entries.size(); ++i) {
    const core::PackEntry& entry = pack.entries[i];
    const std::string_view field = NameFieldOf(entry);
    const std::string_view name = EntryName(entry);
    if (name.size() == core::kNameBytes)
      findings.push_back({"unterminated", i + 1,
                          "its name fills all 56 bytes with no terminating zero (the format allows it; tools that "
                          "read names as C strings may not)",
                          false});
    const auto [at, fresh] = first.emplace(name, i + 1);
    if (!fresh)
      findings.push_back({"duplicate", i + 1,
                          "its name " + ShownName(name) + " is that of entry " + std::to_string(at->second), true});
    for (const bool tree : {true, false}) {
      const core::NameFault fault = core::ExtractionFault(field, tree);
      if (fault == core::NameFault::None) continue;
      findings.push_back({"refused", i + 1,
                          std::string(tree ? "extraction" : "flat extraction") + " refuses its name " +
                              ShownName(name) + ": " + RefusalReason(fault),
                          true});
      break;
    }
  }
}

}  // namespace

std::vector<Finding> CheckPack(const PackContents& pack) {
  std::vector<Finding> findings;
  CheckLayout(pack, findings);
  CheckData(pack, findings);
  CheckTail(pack, findings);
  CheckNames(pack, findings);
  if (pack.entries.size() > core::kLoadLimit)
    findings.push_back({"limit", 0,
                        std::to_string(pack.entries.size()) + " entries: the full-screen program opens at most " +
                            std::to_string(core::kLoadLimit),
                        false});
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.entry < b.entry; });
  return findings;
}

}  // namespace paklib
