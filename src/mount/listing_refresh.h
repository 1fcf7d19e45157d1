// Drops the kernel's cached listings of folders, from a thread of its own.
//
// Once a file's bytes come from this process, the kernel holds the file's
// access time stale and asks for its attributes at the next stat, one
// request a file. A folder listed afresh brings the attributes of all its
// files at once, so a program that reads a folder's files again asks for
// one listing instead. The kernel is told from another thread than the one
// that serves it, which it may wait on meanwhile.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "mount/fuse_library.h"
#include "mount/name_tree.h"

namespace pack_mount {

class ListingRefresh {
 public:
  explicit ListingRefresh(fuse_session* session);
  // Stops, leaving what is still queued: with nothing serving the mount
  // any more, a listing dropped now would only be asked for in vain.
  ~ListingRefresh();
  ListingRefresh(const ListingRefresh&) = delete;
  ListingRefresh& operator=(const ListingRefresh&) = delete;

  // The kernel is to list `folder` afresh when it is next read.
  void Drop(NodeId folder);

 private:
  void Run();

  fuse_session* session_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<NodeId> queued_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace pack_mount
