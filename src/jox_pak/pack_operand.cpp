#include "jox_pak/pack_operand.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/directory_checks.h"
#include "core/pack_format.h"
#include "paklib/name_text.h"

namespace jox_pak {
namespace {

constexpr char kStandardInput[] = "standard input";

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

// Which bytes of standard input are kept: all of them, or the header and
// the directory only, at their places (the file is given the stream's
// length, the data left as holes).
class KeptBytes {
 public:
  explicit KeptBytes(bool all) : all_(all) {}

  // The kept parts of the piece of the stream at `position`, each passed
  // to keep(offset in piece, length).
  template <typename Keep>
  void Piece(const unsigned char* bytes, size_t count, uint64_t position, Keep keep) {
    for (size_t k = 0; position + k < core::kHeaderBytes && k < count; ++k) header_[position + k] = bytes[k];
    if (!directoryKnown_ && position + count >= core::kHeaderBytes) {
      const core::PackHeader header = core::DecodeHeader(header_);
      directoryStart_ = core::DirectoryOffset(header);
      directoryEnd_ = core::DirectoryEnd(header);
      directoryKnown_ = true;
    }
    if (all_) return keep(0, count);
    const auto within = [&](uint64_t start, uint64_t end) {
      const uint64_t from = std::max(start, position);
      const uint64_t to = std::min(end, position + count);
      if (from < to) keep(static_cast<size_t>(from - position), static_cast<size_t>(to - from));
    };
    within(0, core::kHeaderBytes);
    if (directoryKnown_) within(std::max<uint64_t>(directoryStart_, core::kHeaderBytes), directoryEnd_);
  }

 private:
  bool all_;
  uint8_t header_[core::kHeaderBytes]{};
  bool directoryKnown_ = false;
  uint64_t directoryStart_ = 0;
  uint64_t directoryEnd_ = 0;
};

// Standard input to `fd`, whose writes fail in `where` (ENOSPC, say).
void CopyStandardInput(host_files::FileSystem& files, int fd, bool all, const std::string& where) {
  KeptBytes kept(all);
  std::vector<unsigned char> buffer(1 << 20);
  uint64_t position = 0;
  for (;;) {
    size_t got = 0;
    if (const int error = files.Read(STDIN_FILENO, buffer.data(), buffer.size(), got); error != 0)
      paklib::FailIo(kStandardInput, "cannot read", error);
    if (got == 0) break;
    kept.Piece(buffer.data(), got, position, [&](size_t offset, size_t length) {
      for (size_t put = 0; put < length;) {
        size_t done = 0;
        int error = files.WriteAt(fd, buffer.data() + offset + put, length - put, position + offset + put, done);
        if (error == 0 && done == 0) error = ENOSPC;
        if (error != 0)
          throw paklib::Failure(paklib::ExitCode::Io, std::string(kStandardInput) + ": no room to keep the pack read " +
                                                          "from it in " + where + " after " +
                                                          std::to_string(position + offset + put) +
                                                          " bytes: " + std::strerror(error));
        put += done;
      }
    });
    position += got;
  }
  if (all) return;
  if (const int error = files.Truncate(fd, position); error != 0)
    paklib::FailIo(kStandardInput, "cannot keep its directory", error);
}

// The whole pack, for verbs that read entries' data: a nameless file in
// $TMPDIR, gone when closed or when the program ends.
paklib::OpenFile Spool(host_files::FileSystem& files) {
  const std::string directory = TemporaryDirectory();
  int fd = -1;
  if (const int error = files.CreateTemporary(directory, fd); error != 0)
    throw paklib::Failure(paklib::ExitCode::Io, std::string(kStandardInput) + ": cannot keep the pack read from it in " +
                                                    paklib::ShownName(directory) + ": " + std::strerror(error));
  paklib::OpenFile spool(files, fd, kStandardInput);
  CopyStandardInput(files, fd, true, paklib::ShownName(directory) + " ($TMPDIR)");
  return spool;
}

// Header and directory only, for verbs that read no entry's data: the
// stream goes by, in memory the directory alone stays. A memfd, since it is
// no file of the host's file system; its reads and writes then go through
// the host-file layer as any file's.
paklib::OpenFile Stream(host_files::FileSystem& files) {
  const int fd = ::memfd_create("standard input", MFD_CLOEXEC);
  if (fd < 0) paklib::FailIo(kStandardInput, "cannot keep its directory", errno);
  paklib::OpenFile kept(files, fd, kStandardInput);
  CopyStandardInput(files, fd, false, "memory");
  return kept;
}

}  // namespace

paklib::OpenFile OpenPackToRead(const VerbContext& context, const std::string& packName, PackUse use) {
  if (!IsStandardStream(packName)) return paklib::OpenFile::ForReading(context.files, packName);
  // A pack is never typed: waiting for one would only look like a hang.
  if (::isatty(STDIN_FILENO) == 1)
    throw paklib::Failure(paklib::ExitCode::Usage, context.line.verb + ": standard input is a terminal; send a pack "
                                                                       "into it or name a file");
  return use == PackUse::Directory ? Stream(context.files) : Spool(context.files);
}

void RefuseStandardStream(const VerbContext& context, const std::string& packName) {
  if (IsStandardStream(packName))
    throw paklib::Failure(paklib::ExitCode::Usage, context.line.verb +
                                                       ": a pack on standard input cannot be changed; name a file "
                                                       "(./- for a file named -)");
}

}  // namespace jox_pak
