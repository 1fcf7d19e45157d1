/*
 * Copies a pack's entries into a new zip in two passes. The first only collects the entries a zip
 * cannot hold, so that `strict` can stop the work before an output file is created; the second
 * streams the others in the pack's order, through one reused buffer.
 */
#include "paklib/formats/pack_to_zip.h"

#include <vector>

#include "core/levels.h"
#include "core/shown_name.h"
#include "paklib/formats/duplicate_names.h"
#include "paklib/new_pack_file.h"

namespace paklib::formats {
namespace {

constexpr size_t kPieceBytes = 1 << 20;

}  // namespace

namespace {

// Why a zip cannot hold an entry of this name as a file, or "".
std::string ZipFault(const std::string& name) {
  if (name.empty()) return "a zip holds no file of an empty name";
  if (core::IsLevelSeparator(name.back())) return "a zip reads a name ending in a separator as a folder";
  return {};
}

}  // namespace

Conversion WritePackAsZip(host_files::FileSystem& files, OpenFile& pack, const PackContents& contents,
                          const std::string& path, const ZipOptions& options, bool strict, Reporter& reporter) {
  RequireWholeData(pack.Name(), contents);
  Conversion result;
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const std::string name(EntryName(contents.entries[i]));
    if (const std::string fault = ZipFault(name); !fault.empty())
      result.leftOut.push_back("entry " + std::to_string(i + 1) + " (" + core::ShownName(name) + "): " + fault);
  }
  // The caller gets the full list of faults, with `written` still false.
  if (strict && !result.leftOut.empty()) return result;
  uint64_t total = 0;
  // Left-out entries count here too, which is why the second pass advances the progress by their
  // size when it skips them.
  for (const core::PackEntry& entry : contents.entries) total += static_cast<uint64_t>(entry.size);
  NewPackFile out(files, path);
  ZipWriter zip(out.File(), options);
  DuplicateNames duplicates;
  std::vector<uint8_t> buffer(kPieceBytes);
  reporter.StartProgress(total);
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const core::PackEntry& entry = contents.entries[i];
    const std::string name(EntryName(entry));
    // The same test as in the first pass, so the entries skipped here are exactly those listed in
    // `leftOut`.
    if (!ZipFault(name).empty()) {
      reporter.Advance(static_cast<uint64_t>(entry.size));
      continue;
    }
    ++result.entries;
    // Numbered by place in the pack, as in `leftOut`, so skipped entries leave gaps in the
    // numbers.
    duplicates.Add(name, i + 1);
    const uint64_t size = static_cast<uint64_t>(entry.size);
    zip.Add(name, size, [&](const auto& write) {
      // An entry of 3,000,000 bytes goes through as 1,048,576, 1,048,576 and 902,848; an empty one
      // never calls `write`.
      for (uint64_t done = 0; done < size;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
        pack.ReadExact(buffer.data(), piece, static_cast<uint64_t>(entry.offset) + done);
        write(std::span<const uint8_t>(buffer.data(), piece));
        reporter.Advance(piece);
        done += piece;
      }
    });
  }
  // Must precede Publish, because a zip's directory is written after its entries and belongs in
  // the published file.
  zip.Finish();
  reporter.EndProgress();
  out.Publish();
  result.written = true;
  duplicates.Note(path, reporter);
  return result;
}

}  // namespace paklib::formats
