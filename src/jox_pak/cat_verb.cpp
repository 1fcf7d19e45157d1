/*
 * Copies the bytes of one entry to standard output in pieces. The entry is looked up by name and
 * its range is held against the file's size before the copy loop uses its offset and size. A
 * failure inside the loop can leave the first part of the entry already written.
 */
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "jox_pak/entry_selection.h"
#include "jox_pak/name_text.h"
#include "jox_pak/pack_contents.h"
#include "jox_pak/verbs.h"

namespace jox_pak {

// The first entry of that name, to standard output.
ExitCode RunCat(const VerbContext& context) {
  context.ExpectOperands(2, 2);
  const std::string& packName = context.line.operands[0];
  const std::string& name = context.line.operands[1];
  OpenFile file = OpenFile::ForReading(context.files, packName);
  const PackContents pack = ReadPack(file);
  // The entry count stands for "not found"; the loop stops at the first match, so a later entry of
  // the same name is never reached.
  size_t found = pack.entries.size();
  for (size_t i = 0; i < pack.entries.size() && found == pack.entries.size(); ++i)
    if (EntryName(pack.entries[i]) == name) found = i;
  if (found == pack.entries.size())
    throw Failure(ExitCode::Refused, packName + ": no entry " + ShownName(name));
  const PackEntry& entry = pack.entries[found];
  if (!InsideFile(entry, pack.fileSize))
    throw Failure(ExitCode::NotAPack, packName + ": entry " + ShownName(name) + " lies outside the file");
  context.console.Processing(ShownName(name));
  std::vector<unsigned char> buffer(1 << 20);
  uint64_t position = static_cast<uint64_t>(entry.offset);
  uint64_t left = static_cast<uint64_t>(entry.size);
  while (left > 0) {
    // An entry of 2.5 MiB goes out as pieces of 1 MiB, 1 MiB and 0.5 MiB.
    const size_t piece = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
    file.ReadExact(buffer.data(), piece, position);
    for (size_t put = 0; put < piece;) {
      const ssize_t n = ::write(STDOUT_FILENO, buffer.data() + put, piece - put);
      if (n < 0 && errno == EINTR) continue;
      // A write that takes nothing sets no errno, so it is reported as ENOSPC; a short write just
      // goes round again with the rest.
      if (n <= 0) FailIo("standard output", "cannot write", n < 0 ? errno : ENOSPC);
      put += static_cast<size_t>(n);
    }
    position += piece;
    left -= piece;
  }
  return ExitCode::Ok;
}

}  // namespace jox_pak
