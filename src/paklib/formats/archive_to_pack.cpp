#include "paklib/formats/archive_to_pack.h"

#include <limits>

#include "core/cp437.h"
#include "core/utf8.h"
#include "core/shown_name.h"
#include "paklib/failure.h"
#include "paklib/formats/archive_reader.h"
#include "paklib/formats/duplicate_names.h"
#include "paklib/input_files.h"
#include "paklib/name_coding.h"
#include "paklib/new_pack_file.h"

namespace paklib::formats {
namespace {

constexpr uint64_t kFieldLimit = std::numeric_limits<int32_t>::max();
// Engines look a name up up to its terminating zero, which must fit.
constexpr size_t kLongestName = core::kNameBytes - 1;

// An archive's UTF-8 name as CP437 bytes. The ASCII codes are the same
// bytes in both; the conversion libarchive makes of a zip's CP437 names
// keeps the control codes as such, where the core's table has them as the
// glyphs CP437 shows, so both readings of them are taken.
bool ToCp437(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  for (size_t at = 0; at < utf8.size();) {
    char32_t code = 0;
    const size_t length = core::Utf8Character(utf8, at, code);
    if (length == 0) return false;
    const int byte = code < 0x80 ? static_cast<int>(code) : core::UnicodeToCp437(code);
    if (byte <= 0) return false;
    cp437 += static_cast<char>(byte);
    at += length;
  }
  return true;
}

// The pack's name field for an archive's entry, or why there is none.
std::string PackName(const ArchiveItem& item, std::array<uint8_t, core::kNameBytes>& field) {
  if (!item.nameFault.empty()) return item.nameFault;
  if (item.kind != ArchiveItem::Kind::File) return "it is no file (a link or a device)";
  if (item.encrypted) return "it is encrypted";
  std::string cp437;
  if (!ToCp437(item.name, cp437)) return "its name has no CP437 form";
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
        if (at + piece.size() > kFieldLimit)
          throw Failure(ExitCode::Refused, core::ShownName(path) + ": the pack would grow past " +
                                               std::to_string(kFieldLimit) +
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
  if (at + core::kRecordBytes * records.size() > kFieldLimit)
    throw Failure(ExitCode::Refused, core::ShownName(path) + ": the directory would end past " +
                                         std::to_string(kFieldLimit) + " bytes; nothing was written");
  // An entry left out last may have left bytes behind the directory's place.
  if (out.File().Info().size > at + core::kRecordBytes * records.size())
    out.File().Truncate(at + core::kRecordBytes * records.size());
  out.Finish(records, at);
  result.written = true;
  duplicates.Note(path, reporter);
  return result;
}

}  // namespace paklib::formats
