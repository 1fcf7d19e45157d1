// libarchive, loaded when a verb first reads or writes an archive: it brings
// many libraries of its own, which no other verb should load.
#pragma once
#include <archive.h>
#include <archive_entry.h>

#include <vector>

#include "paklib/shared_library.h"

namespace paklib::formats {

// Every libarchive function the formats call.
#define JOX_ARCHIVE_FUNCTIONS(X)                                                                                 \
  X(archive_entry_copy_pathname) X(archive_entry_filetype) X(archive_entry_free) X(archive_entry_hardlink)       \
  X(archive_entry_is_data_encrypted) X(archive_entry_new) X(archive_entry_pathname)                              \
  X(archive_entry_pathname_utf8) X(archive_entry_set_filetype) X(archive_entry_set_mtime)                        \
  X(archive_entry_set_perm) X(archive_entry_set_size) X(archive_error_string) X(archive_read_data_block)         \
  X(archive_read_free) X(archive_read_new) X(archive_read_next_header) X(archive_read_open1)                     \
  X(archive_read_set_callback_data) X(archive_read_set_format_option) X(archive_read_set_read_callback)          \
  X(archive_read_set_seek_callback) X(archive_read_set_skip_callback) X(archive_read_support_filter_all)         \
  X(archive_read_support_format_all) X(archive_write_close) X(archive_write_data) X(archive_write_finish_entry)  \
  X(archive_write_free) X(archive_write_header) X(archive_write_new) X(archive_write_open2)                      \
  X(archive_write_set_bytes_in_last_block) X(archive_write_set_bytes_per_block)                                  \
  X(archive_write_set_format_option) X(archive_write_set_format_zip)

struct ArchiveFunctions {
  JOX_ARCHIVE_FUNCTIONS(JOX_LIBRARY_POINTER)
  std::vector<LibraryFunction> Slots() { return {JOX_ARCHIVE_FUNCTIONS(JOX_LIBRARY_SLOT)}; }
};

inline constexpr LibraryOrigin kArchiveLibrary{"libarchive.so.13", "libarchive13"};

// libarchive for this process, loaded by the first call; a Failure naming the
// library and its package when it cannot be.
const ArchiveFunctions& Archive();

}  // namespace paklib::formats
