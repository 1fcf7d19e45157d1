// The character set libarchive works in, for the life of one object on one
// thread. libarchive converts names to and from the thread's locale: read
// in UTF-8 every archive's names arrive as UTF-8 (zip names without the
// UTF-8 flag taken as CP437, zip's own legacy set); written in the "C"
// locale, zip names keep their bytes and their UTF-8 flag stays clear.
#pragma once
#include <locale.h>

namespace paklib::formats {

class ArchiveLocale {
 public:
  enum class Names { Utf8, Bytes };
  // Fails (Io) when the system has no C.UTF-8 locale.
  explicit ArchiveLocale(Names names);
  ~ArchiveLocale();
  ArchiveLocale(const ArchiveLocale&) = delete;
  ArchiveLocale& operator=(const ArchiveLocale&) = delete;

 private:
  locale_t locale_;
  locale_t previous_;
};

}  // namespace paklib::formats
