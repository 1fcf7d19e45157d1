#include "jox_pak/name_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "host_files/retry_interrupted.h"
#include "paklib/failure.h"

namespace jox_pak {
namespace {

// A descriptor that closes itself; standard input is left open. Opened
// here, not through the host-file layer, which opens regular files only: a
// list is as often a pipe (`--from <(find ...)`).
class ListFile {
 public:
  explicit ListFile(const std::string& from)
      : fd_(from == "-" ? STDIN_FILENO
                        : host_files::RetryInterrupted([&] { return ::open(from.c_str(), O_RDONLY | O_CLOEXEC); })),
        owned_(from != "-") {
    if (fd_ < 0) paklib::FailIo(from, "cannot open the list", errno);
  }
  ~ListFile() {
    if (owned_) ::close(fd_);
  }
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;
  int Descriptor() const { return fd_; }

 private:
  int fd_;
  bool owned_;
};

}  // namespace

std::vector<std::string> ReadNameList(const std::string& from, bool null) {
  const std::string shown = from == "-" ? "standard input" : from;
  ListFile file(from);
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = host_files::RetryInterrupted([&] { return ::read(file.Descriptor(), buffer, sizeof buffer); });
    if (n < 0) paklib::FailIo(shown, "cannot read the list", errno);
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  const char end = null ? '\0' : '\n';
  std::vector<std::string> names;
  for (size_t start = 0; start < bytes.size();) {
    size_t stop = bytes.find(end, start);
    if (stop == std::string::npos) stop = bytes.size();
    std::string name = bytes.substr(start, stop - start);
    if (!null && !name.empty() && name.back() == '\r') name.pop_back();
    if (!name.empty()) names.push_back(std::move(name));
    start = stop + 1;
  }
  return names;
}

}  // namespace jox_pak
