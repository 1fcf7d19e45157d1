/*
 * Converts pack entries to PNG, as files below an extraction target or as bytes on standard
 * output. Both ways judge an entry's kind from its first bytes and load its whole data only to
 * convert it, with the palette the constructor chose. WriteOut checks that an entry's data lies
 * inside the pack before reading it; Extract leaves that check to its caller.
 */
#include "jox_pak/picture_output.h"

#include <algorithm>
#include <set>
#include <string>

#include "core/directory_checks.h"
#include "jox_pak/entry_output.h"
#include "jox_pak/picture_palette.h"
#include "paklib/formats/picture_export.h"
#include "paklib/name_text.h"

namespace jox_pak {
namespace {

namespace formats = paklib::formats;

}  // namespace

PictureOutput::PictureOutput(const VerbContext& context, paklib::OpenFile& file) : context_(context), file_(file) {
  // Must live until ChoosePalette returns, since the span passed there only views it.
  const std::optional<std::vector<uint8_t>> own = PackPalette(file);
  palette_ = ChoosePalette(context, own ? std::optional<std::span<const uint8_t>>(*own) : std::nullopt);
}

std::vector<uint8_t> PictureOutput::Bytes(const core::PackEntry& entry) {
  std::vector<uint8_t> bytes(static_cast<size_t>(entry.size));
  file_.ReadExact(bytes.data(), bytes.size(), static_cast<uint64_t>(entry.offset));
  return bytes;
}

// Reads at most 8 bytes, and no more than the entry has: a 3-byte entry is judged from a 3-byte
// span, an empty one from an empty span.
formats::PictureKind PictureOutput::KindOf(const core::PackEntry& entry) {
  uint8_t header[8] = {};
  const size_t read = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(entry.size), sizeof header));
  file_.ReadExact(header, read, static_cast<uint64_t>(entry.offset));
  return formats::PictureKindOf(entry, {header, read});
}

std::string PictureOutput::Said(size_t i, const core::PackEntry& entry) const {
  return paklib::ShownName(file_.Name()) + ": entry " + std::to_string(i + 1) + " (" +
         paklib::ShownName(paklib::EntryName(entry)) + ")";
}

paklib::WriteResult PictureOutput::Extract(paklib::ExtractionTarget& target, const std::vector<std::string_view>& levels,
                                           size_t i, const core::PackEntry& entry,
                                           const std::function<void(uint64_t)>& progress) {
  const uint64_t size = static_cast<uint64_t>(entry.size);
  const formats::PictureKind kind = KindOf(entry);
  if (kind == formats::PictureKind::None)
    return target.Write(levels, file_, static_cast<uint64_t>(entry.offset), size, progress);
  const formats::PictureExport pictures =
      formats::ExportPicture(kind, Bytes(entry), {&palette_, context_.line.transparent});
  for (const std::string& note : pictures.notes) context_.console.Note(Said(i, entry) + ": " + note);
  paklib::WriteResult result;
  // Progress is counted in bytes of the entry, so when the entry itself is not written its full
  // size is reported in one step.
  if (pictures.keepEntry)
    result = target.Write(levels, file_, static_cast<uint64_t>(entry.offset), size, progress);
  else
    progress(size);
  for (const formats::PictureFile& picture : pictures.files) {
    // Copied afresh for each picture, as the suffix changes the last level. With an inner name
    // that level becomes a folder: levels "a", "b" with suffix ".s" and inner name "c" give
    // a/b.s/c.
    std::vector<std::string> named(levels.begin(), levels.end());
    named.back() += picture.suffix;
    // A lump's name is CP437, as an entry's is; the levels are the host's names.
    if (!picture.inner.empty()) named.push_back(context_.names.ToHost(picture.inner));
    const paklib::WriteResult written = target.Write({named.begin(), named.end()}, picture.bytes);
    // One successful write is enough to count as written, even if another output of the same entry
    // was refused.
    result.written = result.written || written.written;
    if (result.refusal.empty()) result.refusal = written.refusal;
  }
  return result;
}

// The two vectors run in parallel: numbers[k] is the zero-based position in the pack of
// entries[k].
paklib::ExitCode PictureOutput::WriteOut(uint64_t fileSize, const std::vector<uint32_t>& numbers,
                                         const std::vector<core::PackEntry>& entries) {
  paklib::ExitCode code = paklib::ExitCode::Ok;
  std::set<std::string_view> written;
  for (size_t k = 0; k < entries.size(); ++k) {
    const core::PackEntry& entry = entries[k];
    const std::string said = Said(numbers[k], entry);
    // The name is taken before the checks below, so a later duplicate is skipped even when the
    // first entry could not be written. A skipped duplicate leaves the exit code alone.
    if (!written.insert(paklib::EntryName(entry)).second) {
      context_.console.Note(said + " skipped: an earlier entry has that name");
      continue;
    }
    if (!core::InsideFile(entry, fileSize)) {
      context_.console.Error(said + " not written: its data lies outside the pack file");
      code = paklib::ExitCode::NotAPack;
      continue;
    }
    const formats::PictureKind kind = KindOf(entry);
    formats::PictureExport pictures;
    // Other kinds leave the file list empty and so end in the error below.
    if (kind == formats::PictureKind::Lmp || kind == formats::PictureKind::Pcx)
      pictures = formats::ExportPicture(kind, Bytes(entry), {&palette_, context_.line.transparent});
    for (const std::string& note : pictures.notes) context_.console.Note(said + ": " + note);
    if (pictures.files.size() != 1) {
      context_.console.Error(said + " not written: it is no .lmp or .pcx picture that --png can write");
      // Findings gives way to NotAPack, which is set above unconditionally, so the exit code does
      // not depend on the order of the faulty entries.
      if (code == paklib::ExitCode::Ok) code = paklib::ExitCode::Findings;
      continue;
    }
    context_.console.Processing(paklib::ShownName(paklib::EntryName(entry)));
    WriteStandardOutput(pictures.files.front().bytes.data(), pictures.files.front().bytes.size());
  }
  return code;
}

}  // namespace jox_pak
