/*
 * Copies the data of chosen entries from the pack to standard output through one buffer of 1 MiB.
 * WriteEntriesOut decides for each entry whether it is skipped, refused or copied, and
 * WriteStandardOutput pushes each piece out in full. A refused entry sets the exit code but does
 * not stop the later ones, whereas a failed write ends the run.
 */
#include "jox_pak/entry_output.h"

#include <unistd.h>

#include <cerrno>
#include <set>
#include <string_view>

#include "core/directory_checks.h"
#include "paklib/name_text.h"

namespace jox_pak {
void WriteStandardOutput(const unsigned char* bytes, size_t count) {
  for (size_t put = 0; put < count;) {
    // write may take fewer bytes than asked, so the loop goes on from what was put; a call
    // interrupted by a signal is simply repeated.
    const ssize_t n = ::write(STDOUT_FILENO, bytes + put, count - put);
    if (n < 0 && errno == EINTR) continue;
    // A return of zero sets no errno, so ENOSPC stands in as the reason.
    if (n <= 0) paklib::FailIo("standard output", "cannot write", n < 0 ? errno : ENOSPC);
    put += static_cast<size_t>(n);
  }
}


paklib::ExitCode WriteEntriesOut(const VerbContext& context, paklib::OpenFile& file, uint64_t fileSize,
                                 const std::vector<uint32_t>& numbers, const std::vector<core::PackEntry>& entries) {
  const std::string shownPack = paklib::ShownName(file.Name());
  // Holds views into `entries`, which must stay unchanged while the loop runs.
  std::set<std::string_view> written;
  uint64_t total = 0;
  for (const core::PackEntry& entry : entries)
    if (core::InsideFile(entry, fileSize)) total += static_cast<uint64_t>(entry.size);
  context.console.StartProgress(total);
  std::vector<unsigned char> buffer(1 << 20);
  paklib::ExitCode code = paklib::ExitCode::Ok;
  for (size_t k = 0; k < entries.size(); ++k) {
    const uint32_t i = numbers[k];
    const core::PackEntry& entry = entries[k];
    const std::string_view name = paklib::EntryName(entry);
    const std::string shown = context.names.Shown(name);
    // The name is recorded before the bounds check: when the first entry of a name lies outside
    // the file, a later one is still skipped, not written in its place.
    if (!written.insert(name).second) {
      context.console.Note(shownPack + ": entry " + std::to_string(i + 1) + " (" + shown +
                           ") skipped: an earlier entry has that name");
      continue;
    }
    if (!core::InsideFile(entry, fileSize)) {
      context.console.Error(shownPack + ": entry " + std::to_string(i + 1) + " (" + shown +
                            ") not written: its data lies outside the pack file");
      code = paklib::ExitCode::NotAPack;
      continue;
    }
    context.console.Processing(shown);
    uint64_t position = static_cast<uint64_t>(entry.offset);
    uint64_t left = static_cast<uint64_t>(entry.size);
    while (left > 0) {
      // An entry of 2.5 MiB goes out as pieces of 1 MiB, 1 MiB and 512 KiB, so memory use does not
      // grow with entry size.
      const size_t piece = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
      file.ReadExact(buffer.data(), piece, position);
      WriteStandardOutput(buffer.data(), piece);
      context.console.Advance(piece);
      position += piece;
      left -= piece;
    }
  }
  context.console.EndProgress();
  return code;
}

}  // namespace jox_pak
