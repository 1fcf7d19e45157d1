/*
 * Streams a zip archive through libarchive into an already open file, without seeking back. The
 * constructor configures libarchive and registers Write as its output callback; each Add then
 * declares an entry, feeds its data and closes it, and Finish comes last, once. Write appends at
 * position_, which only it moves. An exception inside that callback is parked in failure_, and
 * Fail raises it again once control is back from the library.
 */
#include "paklib/formats/zip_writer.h"

#include <ctime>
#include <memory>

#include "core/shown_name.h"
#include "paklib/failure.h"
#include "paklib/formats/archive_library.h"

namespace paklib::formats {
namespace {

// libarchive hands its output on in blocks of this size; the last is not
// padded.
constexpr int kBlockBytes = 1 << 20;
constexpr mode_t kFileMode = 0644;

}  // namespace

// Members are built in declaration order, so locale_ is in place before the archive is made and
// outlives its release. The time is taken once, so all entries carry the same one.
ZipWriter::ZipWriter(OpenFile& file, const ZipOptions& options)
    : file_(file), archive_(Archive().archive_write_new()), time_(static_cast<long long>(std::time(nullptr))) {
  if (archive_ == nullptr) throw Failure(ExitCode::Io, core::ShownName(file.Name()) + ": out of memory for the zip writer");
  Archive().archive_write_set_format_zip(archive_);
  const std::string level = std::to_string(options.level);
  // libarchive takes options as text, so level 6 goes in as "6"; when storing, the level is not
  // passed at all.
  if (Archive().archive_write_set_format_option(archive_, "zip", "compression", options.store ? "store" : "deflate") !=
          ARCHIVE_OK ||
      (!options.store && Archive().archive_write_set_format_option(archive_, "zip", "compression-level", level.c_str()) !=
                             ARCHIVE_OK)) {
    // Copied before the free below, since the message belongs to the archive.
    const std::string why = core::ShownName(Archive().archive_error_string(archive_) ? Archive().archive_error_string(archive_) : "bad zip options");
    Archive().archive_write_free(archive_);
    throw Failure(ExitCode::Usage, "zip options refused by libarchive: " + why);
  }
  Archive().archive_write_set_bytes_per_block(archive_, kBlockBytes);
  Archive().archive_write_set_bytes_in_last_block(archive_, 1);
  const int opened = Archive().archive_write_open2(
      archive_, this, nullptr,
      [](struct archive* a, void* self, const void* buffer, size_t length) {
        return static_cast<la_ssize_t>(Write(a, self, buffer, length));
      },
      nullptr, nullptr);
  if (opened != ARCHIVE_OK) {
    // A constructor that throws gets no destructor call, so the archive is freed by hand here.
    Archive().archive_write_free(archive_);
    throw Failure(ExitCode::Io, core::ShownName(file.Name()) + ": the zip writer cannot start");
  }
}

// libarchive closes an archive still open when freeing it, which can call Write once more: the
// OpenFile must outlive this object. Errors at this point go unreported, hence Finish.
ZipWriter::~ZipWriter() { Archive().archive_write_free(archive_); }

long long ZipWriter::Write(struct archive*, void* self, const void* buffer, size_t length) {
  auto* writer = static_cast<ZipWriter*>(self);
  try {
    writer->file_.WriteAll(buffer, length, writer->position_);
  } catch (...) {
    // No exception may unwind through libarchive's C frames, so it is kept here and -1 tells the
    // library to stop.
    writer->failure_ = std::current_exception();
    return -1;
  }
  writer->position_ += length;
  return static_cast<long long>(length);
}

void ZipWriter::Fail(const std::string& what) {
  // The stored exception comes first: it has the real cause and exit code, where libarchive knows
  // only that its callback failed.
  if (failure_) std::rethrow_exception(failure_);
  const char* why = Archive().archive_error_string(archive_);
  throw Failure(ExitCode::Io, core::ShownName(file_.Name()) + ": " + what +
                                  (why ? ": " + core::ShownName(why) : std::string()));
}

void ZipWriter::Add(std::string_view name, uint64_t size,
                    const std::function<void(const std::function<void(std::span<const uint8_t>)>&)>& produce) {
  std::unique_ptr<archive_entry, void (*)(archive_entry*)> entry(Archive().archive_entry_new(), Archive().archive_entry_free);
  if (!entry) throw Failure(ExitCode::Io, core::ShownName(file_.Name()) + ": out of memory for a zip entry");
  const std::string path(name);
  Archive().archive_entry_copy_pathname(entry.get(), path.c_str());
  Archive().archive_entry_set_filetype(entry.get(), AE_IFREG);
  Archive().archive_entry_set_perm(entry.get(), kFileMode);
  Archive().archive_entry_set_size(entry.get(), static_cast<la_int64_t>(size));
  Archive().archive_entry_set_mtime(entry.get(), static_cast<time_t>(time_), 0);
  if (Archive().archive_write_header(archive_, entry.get()) != ARCHIVE_OK) Fail("cannot write the entry " + core::ShownName(path));
  produce([&](std::span<const uint8_t> piece) {
    // A short count is a failure as much as a negative result is.
    if (Archive().archive_write_data(archive_, piece.data(), piece.size()) != static_cast<la_ssize_t>(piece.size()))
      Fail("cannot write the entry " + core::ShownName(path));
  });
  if (Archive().archive_write_finish_entry(archive_) != ARCHIVE_OK) Fail("cannot write the entry " + core::ShownName(path));
}

void ZipWriter::Finish() {
  // Closing also flushes the last block, so a full disk may show up only here.
  if (Archive().archive_write_close(archive_) != ARCHIVE_OK) Fail("cannot finish the zip");
}

}  // namespace paklib::formats
