#include "paklib/formats/pack_to_zip.h"

#include <vector>

#include "paklib/formats/duplicate_names.h"
#include "paklib/new_pack_file.h"

namespace paklib::formats {
namespace {

constexpr size_t kPieceBytes = 1 << 20;

}  // namespace

void WritePackAsZip(host_files::FileSystem& files, OpenFile& pack, const PackContents& contents,
                    const std::string& path, const ZipOptions& options, Reporter& reporter) {
  RequireWholeData(pack.Name(), contents);
  uint64_t total = 0;
  for (const core::PackEntry& entry : contents.entries) total += static_cast<uint64_t>(entry.size);
  NewPackFile out(files, path);
  ZipWriter zip(out.File(), options);
  DuplicateNames duplicates;
  std::vector<uint8_t> buffer(kPieceBytes);
  reporter.StartProgress(total);
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const core::PackEntry& entry = contents.entries[i];
    const std::string name(EntryName(entry));
    duplicates.Add(name, i + 1);
    const uint64_t size = static_cast<uint64_t>(entry.size);
    zip.Add(name, size, [&](const auto& write) {
      for (uint64_t done = 0; done < size;) {
        const size_t piece = static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - done));
        pack.ReadExact(buffer.data(), piece, static_cast<uint64_t>(entry.offset) + done);
        write(std::span<const uint8_t>(buffer.data(), piece));
        reporter.Advance(piece);
        done += piece;
      }
    });
  }
  zip.Finish();
  reporter.EndProgress();
  out.Publish();
  duplicates.Note(path, reporter);
}

}  // namespace paklib::formats
