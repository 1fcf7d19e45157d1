/*
 * Lets libarchive pull an archive out of an OpenFile through read, seek and skip callbacks that
 * share one position. The constructor opens the archive; after that the caller asks Next for a
 * header and, if it wants the contents, ReadData before the following Next. An exception caught
 * inside the read callback is rethrown by whichever method called libarchive.
 */
#include "paklib/formats/archive_reader.h"

#include <algorithm>
#include <utility>

#include "core/shown_name.h"
#include "paklib/failure.h"
#include "paklib/formats/archive_library.h"

namespace paklib::formats {
namespace {

constexpr size_t kBufferBytes = 1 << 20;

}  // namespace

// The locale is the first member, so it is in place before libarchive's object is made and is left
// only after that object is freed.
ArchiveReader::ArchiveReader(OpenFile& file)
    : file_(file), size_(file.Info().size), buffer_(new uint8_t[kBufferBytes]), archive_(Archive().archive_read_new()) {
  if (archive_ == nullptr) throw Failure(ExitCode::Io, core::ShownName(file.Name()) + ": out of memory for the archive reader");
  Archive().archive_read_support_format_all(archive_);
  Archive().archive_read_support_filter_all(archive_);
  // Zip names without the UTF-8 flag are CP437, zip's legacy set.
  Archive().archive_read_set_format_option(archive_, "zip", "hdrcharset", "CP437");
  // libarchive hands this pointer back as `self`, so the reader must stay at one address while the
  // archive is open.
  Archive().archive_read_set_callback_data(archive_, this);
  Archive().archive_read_set_read_callback(archive_, [](struct archive* a, void* self, const void** buffer) {
    return static_cast<la_ssize_t>(Read(a, self, buffer));
  });
  Archive().archive_read_set_seek_callback(archive_, [](struct archive* a, void* self, la_int64_t offset, int whence) {
    return static_cast<la_int64_t>(Seek(a, self, offset, whence));
  });
  Archive().archive_read_set_skip_callback(archive_, [](struct archive* a, void* self, la_int64_t request) {
    return static_cast<la_int64_t>(Skip(a, self, request));
  });
  if (Archive().archive_read_open1(archive_) != ARCHIVE_OK) {
    // A constructor that throws gets no destructor call, so both ways out free the archive by
    // hand.
    if (failure_) {
      Archive().archive_read_free(archive_);
      std::rethrow_exception(failure_);
    }
    // Copied into a string first, because the text belongs to the archive freed on the next line.
    const std::string why = Archive().archive_error_string(archive_) ? Archive().archive_error_string(archive_) : "unknown format";
    Archive().archive_read_free(archive_);
    throw Failure(ExitCode::NotAPack, core::ShownName(file.Name()) + ": not an archive that can be read (" + core::ShownName(why) + ")");
  }
}

ArchiveReader::~ArchiveReader() { Archive().archive_read_free(archive_); }

// A failure of the disk cannot pass through libarchive's C code: it is kept
// and thrown once libarchive has given up.
long long ArchiveReader::Read(struct archive*, void* self, const void** buffer) {
  auto* reader = static_cast<ArchiveReader*>(self);
  // The inner min keeps the subtraction from wrapping when a seek went past the end; the piece is
  // then 0 bytes, which libarchive takes as the end of the file. A file of 2,500,000 bytes read
  // straight through comes in pieces of 1,048,576, 1,048,576 and 402,848.
  const uint64_t piece = std::min<uint64_t>(kBufferBytes, reader->size_ - std::min(reader->position_, reader->size_));
  try {
    reader->file_.ReadExact(reader->buffer_.get(), piece, reader->position_);
  } catch (...) {
    reader->failure_ = std::current_exception();
    return ARCHIVE_FATAL;
  }
  reader->position_ += piece;
  *buffer = reader->buffer_.get();
  return static_cast<long long>(piece);
}

void ArchiveReader::ThrowKeptFailure() {
  // Cleared as it is thrown, so one failure is reported once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

// SEEK_SET leaves the base at 0. In a file of 1000 bytes, SEEK_END with -22 moves to 978; a target
// before the start is refused, while one past the end is accepted and left to Read and Skip to
// cope with.
long long ArchiveReader::Seek(struct archive*, void* self, long long offset, int whence) {
  auto* reader = static_cast<ArchiveReader*>(self);
  long long base = 0;
  if (whence == SEEK_CUR) base = static_cast<long long>(reader->position_);
  if (whence == SEEK_END) base = static_cast<long long>(reader->size_);
  const long long to = base + offset;
  if (to < 0) return ARCHIVE_FATAL;
  reader->position_ = static_cast<uint64_t>(to);
  return to;
}

long long ArchiveReader::Skip(struct archive*, void* self, long long request) {
  auto* reader = static_cast<ArchiveReader*>(self);
  const uint64_t left = reader->size_ - std::min(reader->position_, reader->size_);
  // Stops at the end of the file and says how far it went: at 900 of 1000 bytes, a request for 500
  // skips 100. A negative request skips nothing.
  const uint64_t skipped = std::min<uint64_t>(left, static_cast<uint64_t>(std::max(request, 0LL)));
  reader->position_ += skipped;
  return static_cast<long long>(skipped);
}

bool ArchiveReader::Next(ArchiveItem& item) {
  item = {};
  const int result = Archive().archive_read_next_header(archive_, &entry_);
  if (result == ARCHIVE_EOF) return false;
  // Comes before the result is judged, so that a disk error is reported as itself and not as a
  // damaged archive.
  ThrowKeptFailure();
  if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
    throw Failure(ExitCode::NotAPack, core::ShownName(file_.Name()) + ": " + LibraryError("damaged archive"));
  const char* name = Archive().archive_entry_pathname_utf8(entry_);
  if (name == nullptr) name = Archive().archive_entry_pathname(entry_);
  // A warning still yields an entry, but its name counts as unreadable even if some text was
  // obtained.
  if (name == nullptr || result == ARCHIVE_WARN)
    item.nameFault = LibraryError("its name cannot be read");
  item.name = name ? name : "";
  std::replace(item.name.begin(), item.name.end(), '\\', '/');
  const mode_t type = Archive().archive_entry_filetype(entry_);
  // A hard link can present itself as a regular file, so it is asked about separately and becomes
  // Other.
  item.kind = type == AE_IFREG && Archive().archive_entry_hardlink(entry_) == nullptr ? ArchiveItem::Kind::File
              : type == AE_IFDIR                                           ? ArchiveItem::Kind::Directory
                                                                           : ArchiveItem::Kind::Other;
  item.encrypted = Archive().archive_entry_is_data_encrypted(entry_) != 0;
  return true;
}

std::string ArchiveReader::ReadData(const std::function<void(std::span<const uint8_t>)>& sink) {
  static const uint8_t kZeros[1 << 16] = {};
  uint64_t written = 0;
  for (;;) {
    const void* piece = nullptr;
    size_t length = 0;
    la_int64_t offset = 0;
    // The piece stays libarchive's memory and lasts only until its next call, so the sink must use
    // or copy it at once.
    const int result = Archive().archive_read_data_block(archive_, &piece, &length, &offset);
    ThrowKeptFailure();
    if (result == ARCHIVE_EOF) return {};
    // Returned, not thrown, so the caller can go on to the next entry; pieces already given to the
    // sink are not taken back.
    if (result != ARCHIVE_OK && result != ARCHIVE_WARN)
      return LibraryError("its data cannot be read");
    // The holes of a sparse file are zeros.
    for (uint64_t at = static_cast<uint64_t>(std::max<la_int64_t>(offset, 0)); written < at;) {
      // A first block at offset 100,000 is preceded by 65,536 and then 34,464 zeros.
      const size_t zeros = static_cast<size_t>(std::min<uint64_t>(sizeof kZeros, at - written));
      sink({kZeros, zeros});
      written += zeros;
    }
    sink({static_cast<const uint8_t*>(piece), length});
    written += length;
  }
}

std::string ArchiveReader::LibraryError(const char* otherwise) const {
  const char* said = Archive().archive_error_string(archive_);
  return core::ShownName(said ? said : otherwise);
}

}  // namespace paklib::formats
