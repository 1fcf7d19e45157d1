/*
 * Switches the calling thread's locale and puts the previous one back, so objects must end on
 * their own thread, in reverse order.
 */
#include "paklib/formats/archive_locale.h"

#include <cerrno>

#include "paklib/failure.h"

namespace paklib::formats {

ArchiveLocale::ArchiveLocale(Names names) {
  const char* name = names == Names::Utf8 ? "C.UTF-8" : "C";
  locale_ = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0));
  if (locale_ == static_cast<locale_t>(0)) FailIo(std::string("the locale ") + name, "cannot be loaded", errno);
  previous_ = uselocale(locale_);
}

ArchiveLocale::~ArchiveLocale() {
  // The thread must leave the locale before it is freed.
  uselocale(previous_);
  freelocale(locale_);
}

}  // namespace paklib::formats
