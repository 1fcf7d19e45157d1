#include "jox_pak/pack_operand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "paklib/name_text.h"

namespace jox_pak {
namespace {

constexpr char kStandardInput[] = "standard input";

std::string TemporaryDirectory() {
  const char* directory = std::getenv("TMPDIR");
  return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

paklib::OpenFile Spool(host_files::FileSystem& files) {
  const std::string directory = TemporaryDirectory();
  int fd = -1;
  if (const int error = files.CreateTemporary(directory, fd); error != 0)
    throw paklib::Failure(paklib::ExitCode::Io, std::string(kStandardInput) + ": cannot keep the pack read from it in " +
                                                    paklib::ShownName(directory) + ": " + std::strerror(error));
  paklib::OpenFile spool(files, fd, kStandardInput);
  std::vector<unsigned char> buffer(1 << 20);
  uint64_t position = 0;
  for (;;) {
    size_t got = 0;
    if (const int error = files.Read(STDIN_FILENO, buffer.data(), buffer.size(), got); error != 0)
      paklib::FailIo(kStandardInput, "cannot read", error);
    if (got == 0) break;
    for (size_t put = 0; put < got;) {
      size_t done = 0;
      int error = files.WriteAt(fd, buffer.data() + put, got - put, position, done);
      if (error == 0 && done == 0) error = ENOSPC;
      if (error != 0)
        throw paklib::Failure(paklib::ExitCode::Io,
                              std::string(kStandardInput) + ": no room to keep the pack read from it in " +
                                  paklib::ShownName(directory) + " ($TMPDIR) after " + std::to_string(position) +
                                  " bytes: " + std::strerror(error));
      put += done;
      position += done;
    }
  }
  return spool;
}

}  // namespace

paklib::OpenFile OpenPackToRead(const VerbContext& context, const std::string& packName) {
  if (IsStandardStream(packName)) return Spool(context.files);
  return paklib::OpenFile::ForReading(context.files, packName);
}

void RefuseStandardStream(const VerbContext& context, const std::string& packName) {
  if (IsStandardStream(packName))
    throw paklib::Failure(paklib::ExitCode::Usage, context.line.verb +
                                                       ": a pack on standard input cannot be changed; name a file "
                                                       "(./- for a file named -)");
}

}  // namespace jox_pak
