#include "paklib/formats/archive_to_pack.h"


#include "core/cp437.h"
#include "core/shown_name.h"
#include "paklib/failure.h"
#include "paklib/formats/archive_reader.h"
#include "paklib/formats/duplicate_names.h"
#include "paklib/input_files.h"
#include "paklib/name_coding.h"
#include "paklib/new_pack_file.h"

namespace paklib::formats {
namespace {

// Engines look a name up up to its terminating zero, which must fit.
constexpr size_t kLongestName = core::kNameBytes - 1;

// The pack's name field for an archive's entry, or why there is none.
std::string PackName(const ArchiveItem& item, std::array<uint8_t, core::kNameBytes>& field) {
  if (!item.nameFault.empty()) return item.nameFault;
  if (item.kind != ArchiveItem::Kind::File) return "it is no file (a link or a device)";
  if (item.encrypted) return "it is encrypted";
  std::string cp437;
  // libarchive gives a zip's CP437 control codes as such, where the core's
  // table has them as the glyphs CP437 shows: both readings are taken.
  if (!core::Utf8ToCp437(item.name, cp437, true)) return "its name has no CP437 form";
  if (cp437.size() > kLongestName)
    return "its name is " + std::to_string(cp437.size()) + " bytes long; a pack holds " +
           std::to_string(kLongestName) + " and a terminating zero";
  try {
    field = NameField(cp437, NameCoding());
  } catch (const Failure& failure) {
    return failure.what();
  }
  return {};
}

}  // namespace

Conversion WriteArchiveAsPack(host_files::FileSystem& files, OpenFile& archive, const std::string& path,
                                     bool strict, Reporter& reporter) {
  ArchiveReader reader(archive);
  NewPackFile out(files, path);
  Conversion result;
  std::vector<core::PackEntry> records;
  DuplicateNames duplicates;
  uint64_t at = core::kHeaderBytes;
  reporter.StartProgress(archive.Info().size);
  uint64_t consumed = 0;
  ArchiveItem item;
  while (reader.Next(item)) {
    if (item.kind == ArchiveItem::Kind::Directory) continue;
    const std::string shown = core::ShownName(item.name);
    core::PackEntry record;
    std::string why = PackName(item, record.name);
    const uint64_t start = at;
    if (why.empty()) {
      why = reader.ReadData([&](std::span<const uint8_t> piece) {
        if (at + piece.size() > core::kFieldLimit)
          throw Failure(ExitCode::Refused, core::ShownName(path) + ": the pack would grow past " +
                                               std::to_string(core::kFieldLimit) +
                                               " bytes, more than its format can address; nothing was written");
        out.File().WriteAll(piece.data(), piece.size(), at);
        at += piece.size();
      });
      if (!why.empty()) at = start;
    }
    // A zip is read from its central directory at the end on: the reading
    // goes back, and the progress only forward.
    if (reader.Consumed() > consumed) {
      reporter.Advance(reader.Consumed() - consumed);
      consumed = reader.Consumed();
    }
    if (!why.empty()) {
      result.leftOut.push_back(shown + ": " + why);
      continue;
    }
    record.offset = static_cast<int32_t>(start);
    record.size = static_cast<int32_t>(at - start);
    records.push_back(record);
    duplicates.Add(std::string(item.name), records.size());
  }
  reporter.EndProgress();
  result.entries = records.size();
  if (strict && !result.leftOut.empty()) return result;
  if (at + core::kRecordBytes * records.size() > core::kFieldLimit)
    throw Failure(ExitCode::Refused, core::ShownName(path) + ": the directory would end past " +
                                         std::to_string(core::kFieldLimit) + " bytes; nothing was written");
  // An entry left out last may have left bytes behind the directory's place.
  if (out.File().Info().size > at + core::kRecordBytes * records.size())
    out.File().Truncate(at + core::kRecordBytes * records.size());
  out.Finish(records, at);
  result.written = true;
  duplicates.Note(path, reporter);
  return result;
}

}  // namespace paklib::formats
