#include "mount/listing_refresh.h"

namespace pack_mount {

ListingRefresh::ListingRefresh(fuse_session* session) : session_(session), thread_([this] { Run(); }) {}

ListingRefresh::~ListingRefresh() {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void ListingRefresh::Drop(NodeId folder) {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    queued_.push_back(folder);
  }
  wake_.notify_one();
}

void ListingRefresh::Run() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !queued_.empty(); });
    if (stopping_) return;
    std::vector<NodeId> folders;
    folders.swap(queued_);
    hold.unlock();
    // From offset 0: the listing's cached pages and the folder's
    // attributes. A folder the kernel has forgotten (ENOENT) or a session
    // that has ended has nothing left to drop.
    for (const NodeId folder : folders) Fuse().fuse_lowlevel_notify_inval_inode(session_, folder, 0, 0);
    hold.lock();
  }
}

}  // namespace pack_mount
