#include <unistd.h>

#include <cerrno>
#include <vector>

#include "jox_pak/verbs.h"
#include "paklib/entry_selection.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"

namespace jox_pak {

// The first entry of that name, to standard output.
paklib::ExitCode RunCat(const VerbContext& context) {
  context.ExpectOperands(2, 2);
  const std::string& packName = context.line.operands[0];
  const std::string& name = context.line.operands[1];
  paklib::OpenFile file = paklib::OpenFile::ForReading(context.files, packName);
  const paklib::PackContents pack = paklib::ReadPack(file);
  size_t found = pack.entries.size();
  for (size_t i = 0; i < pack.entries.size() && found == pack.entries.size(); ++i)
    if (paklib::EntryName(pack.entries[i]) == name) found = i;
  if (found == pack.entries.size())
    throw paklib::Failure(paklib::ExitCode::Refused, packName + ": no entry " + paklib::ShownName(name));
  const PackEntry& entry = pack.entries[found];
  if (!paklib::InsideFile(entry, pack.fileSize))
    throw paklib::Failure(paklib::ExitCode::NotAPack,
                          packName + ": entry " + paklib::ShownName(name) + " lies outside the file");
  context.console.Processing(paklib::ShownName(name));
  std::vector<unsigned char> buffer(1 << 20);
  uint64_t position = static_cast<uint64_t>(entry.offset);
  uint64_t left = static_cast<uint64_t>(entry.size);
  while (left > 0) {
    const size_t piece = left < buffer.size() ? static_cast<size_t>(left) : buffer.size();
    file.ReadExact(buffer.data(), piece, position);
    for (size_t put = 0; put < piece;) {
      const ssize_t n = ::write(STDOUT_FILENO, buffer.data() + put, piece - put);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) paklib::FailIo("standard output", "cannot write", n < 0 ? errno : ENOSPC);
      put += static_cast<size_t>(n);
    }
    position += piece;
    left -= piece;
  }
  return paklib::ExitCode::Ok;
}

}  // namespace jox_pak
