// Resolving names below a held-open directory without following a link:
// in one call where the kernel has openat2, else level by level.
#pragma once
#include <string>

#include "host_files/file_system.h"

namespace host_files {

// Opens `levels` below `at` in one call with `flags`, the kernel refusing
// every link on the way and at the end (ELOOP) and any step out of `at`.
// ENOSYS when the kernel (or a filter in front of it) has no openat2: the
// caller then walks.
int OpenBeneath(int at, const Levels& levels, int flags, int& fd);

// Goes from `at` through every level but the last, following no link; the
// directory that holds the last level is `at` itself, or a descriptor the
// walk owns and closes.
class NoLinkWalk {
 public:
  NoLinkWalk(int at, const Levels& levels);
  ~NoLinkWalk();
  NoLinkWalk(const NoLinkWalk&) = delete;
  NoLinkWalk& operator=(const NoLinkWalk&) = delete;

  // ENOENT for no levels, ELOOP for a link on the way, else the walk's errno.
  int Error() const { return error_; }
  int Dir() const { return dir_; }
  const char* Last() const { return last_.c_str(); }

 private:
  void Release();

  int dir_;
  bool owned_ = false;
  int error_ = 0;
  std::string last_;
};

}  // namespace host_files
