// Writing zip-based packs (.pk3, .zip) through libarchive into a file we
// hold open, so that the caller decides when the file is durable and
// named. Names keep their bytes and the UTF-8 flag stays clear: zip's
// legacy name set is CP437, as a pack's names are, so an engine looks up
// the same bytes in either.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "paklib/formats/archive_locale.h"
#include "paklib/open_file.h"

struct archive;

namespace paklib::formats {

struct ZipOptions {
  bool store = false;  // stored, else deflated
  int level = 6;       // deflate level 1..9, zip's own default
};

class ZipWriter {
 public:
  // Writes from position 0 of `file` on.
  ZipWriter(OpenFile& file, const ZipOptions& options);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // One file entry of `size` bytes, which `produce` hands to `write` piece
  // by piece. Fails (Io) when libarchive or the disk fails.
  void Add(std::string_view name, uint64_t size, const std::function<void(const std::function<void(std::span<const uint8_t>)>&)>& produce);
  // Writes the central directory; the file is complete once it returns.
  void Finish();

 private:
  static long long Write(struct archive*, void* self, const void* buffer, size_t length);
  [[noreturn]] void Fail(const std::string& what);

  ArchiveLocale locale_{ArchiveLocale::Names::Bytes};
  OpenFile& file_;
  uint64_t position_ = 0;
  struct archive* archive_;
  std::exception_ptr failure_;
  long long time_;
};

}  // namespace paklib::formats
