/*
 * Keeps libarchive's functions in a local static, which C++ initialises once even across threads.
 */
#include "paklib/formats/archive_library.h"

namespace paklib::formats {

const ArchiveFunctions& Archive() {
  static const LoadedLibrary<ArchiveFunctions> loaded(kArchiveLibrary);
  return loaded.Require();
}

}  // namespace paklib::formats
