// The kernel's FUSE requests, answered from a MountedPack: one session,
// served on one thread, so the pack and its tree need no locks.
#pragma once
#include <sys/stat.h>

#include <string>
#include <unordered_set>

#include "mount/final_word.h"
#include "mount/fuse_library.h"
#include "mount/listing_refresh.h"
#include "mount/mounted_pack.h"

namespace pack_mount {

class FuseFront {
 public:
  // `ready` is called once the kernel has started the session. `say`
  // names refused and unkept calls (the foreground's standard error).
  // `finalWord` listens where an unmount asks it to.
  FuseFront(MountedPack& pack, const struct stat& packStatus, Say say, std::function<void()> ready,
            FinalWord& finalWord);

  static const fuse_lowlevel_ops& Operations();

  MountedPack& Pack() { return pack_; }
  // The attributes of a node, for the kernel to cache.
  struct stat Attributes(const Node& node) const;
  fuse_entry_param Entry(const Node& node) const;
  void Say(const std::string& line) const { say_(line); }
  void Ready() {
    if (ready_) ready_();
  }
  FinalWord& Final() { return finalWord_; }
  // While requests are served, listings are dropped through `refresh`.
  void RefreshListingsThrough(ListingRefresh* refresh) { refresh_ = refresh; }
  // A file's bytes were read from the pack: its folder is to be listed
  // afresh next time (ListingRefresh says why), once until it is.
  void FileRead(const Node& file);
  void FolderListed(NodeId folder) { dropped_.erase(folder); }

 private:
  MountedPack& pack_;
  struct timespec time_;
  uid_t owner_;
  gid_t group_;
  pack_mount::Say say_;
  std::function<void()> ready_;
  FinalWord& finalWord_;
  ListingRefresh* refresh_ = nullptr;
  std::unordered_set<NodeId> dropped_;  // folders whose listing is dropped and not listed since
};

}  // namespace pack_mount
