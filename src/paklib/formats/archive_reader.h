// Reading archives through libarchive: zip-based packs (.pk3, .zip, zip64
// included) and whatever else a mod comes in (.7z, .tar with or without
// gzip/bzip2/xz/zstd, .rar). Entries come in the archive's order, each
// name as UTF-8 with '\' turned into '/'.
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "paklib/formats/archive_locale.h"
#include "paklib/open_file.h"

struct archive;
struct archive_entry;

namespace paklib::formats {

struct ArchiveItem {
  enum class Kind { File, Directory, Other };
  std::string name;  // UTF-8, '/' between levels
  Kind kind = Kind::Other;
  bool encrypted = false;
  std::string nameFault;  // why the name could not be read, when it could not
};

class ArchiveReader {
 public:
  // Fails (NotAPack) naming the file when libarchive reads no archive in it.
  explicit ArchiveReader(OpenFile& file);
  ~ArchiveReader();
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;

  // The next entry's header; false after the last. Fails (NotAPack) on a
  // damaged archive.
  bool Next(ArchiveItem& item);
  // The current entry's data, piece by piece. Returns "" or why the data
  // cannot be read (an unsupported method, a bad checksum); a failure of
  // the disk or of `sink` throws.
  std::string ReadData(const std::function<void(std::span<const uint8_t>)>& sink);
  // How far into the archive's file reading has come.
  uint64_t Consumed() const { return position_; }

 private:
  static long long Read(struct archive*, void* self, const void** buffer);
  static long long Seek(struct archive*, void* self, long long offset, int whence);
  static long long Skip(struct archive*, void* self, long long request);
  void ThrowKeptFailure();
  // libarchive's last error, escaped (it may quote a name), or `otherwise`.
  std::string LibraryError(const char* otherwise) const;

  ArchiveLocale locale_{ArchiveLocale::Names::Utf8};
  OpenFile& file_;
  uint64_t size_;
  uint64_t position_ = 0;
  std::unique_ptr<uint8_t[]> buffer_;
  struct archive* archive_;
  struct archive_entry* entry_ = nullptr;
  std::exception_ptr failure_;
};

}  // namespace paklib::formats
