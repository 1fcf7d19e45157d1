// libfuse3, loaded when a mount is made, so that no other verb of jox-pak
// loads it and a machine without it runs them all (the package recommends
// it). Its headers still give the types; calls go through the table, as
// Fuse().fuse_reply_err(...).
#pragma once
#define FUSE_USE_VERSION 34
#include <fuse_lowlevel.h>

#include <string>
#include <vector>

#include "paklib/shared_library.h"

namespace pack_mount {

// Every libfuse function the mount calls.
#define JOX_FUSE_FUNCTIONS(X)                                                                                   \
  X(fuse_session_new) X(fuse_session_mount) X(fuse_session_fd) X(fuse_session_receive_buf)                     \
  X(fuse_session_process_buf) X(fuse_session_exited) X(fuse_session_unmount) X(fuse_session_destroy)          \
  X(fuse_set_signal_handlers) X(fuse_remove_signal_handlers) X(fuse_opt_free_args) X(fuse_req_userdata)       \
  X(fuse_reply_err) X(fuse_reply_none) X(fuse_reply_entry) X(fuse_reply_create) X(fuse_reply_attr)            \
  X(fuse_reply_open) X(fuse_reply_write) X(fuse_reply_buf) X(fuse_reply_data) X(fuse_reply_statfs)            \
  X(fuse_reply_xattr) X(fuse_add_direntry) X(fuse_add_direntry_plus) X(fuse_lowlevel_notify_inval_inode)

struct FuseFunctions {
  JOX_FUSE_FUNCTIONS(JOX_LIBRARY_POINTER)
  std::vector<paklib::LibraryFunction> Slots() { return {JOX_FUSE_FUNCTIONS(JOX_LIBRARY_SLOT)}; }
};

inline constexpr paklib::LibraryOrigin kFuseLibrary{"libfuse3.so.3", "libfuse3-3"};

// libfuse for this process, loaded by the first call; nullptr, and why in
// `problem`, when it cannot be (the library or one of its functions is
// missing). Once loaded it stays for the life of the process.
const FuseFunctions* LoadFuse(std::string& problem);

// libfuse for callers that have loaded it with LoadFuse.
const FuseFunctions& Fuse();

}  // namespace pack_mount
