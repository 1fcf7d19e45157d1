#include "mount/fuse_front.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "mount/mount_points.h"

namespace pack_mount {
namespace {

// Only this process changes the pack while it holds the lock, so what the
// kernel caches of names and attributes stays true: a year.
constexpr double kCacheSeconds = 365.0 * 24 * 3600;
// Reads and writes of up to 1 MiB per request.
constexpr unsigned kLargestRequest = 1u << 20;
// The buffer size programs take from st_blksize. Each write is a request
// to this process, so a file being written asks for the largest; reads
// come from the kernel's cache whatever the buffer, and a reader of many
// small files pays for a large buffer on each.
constexpr blksize_t kWritingBuffer = kLargestRequest;
constexpr blksize_t kReadingBuffer = 128 * 1024;

FuseFront& Front(fuse_req_t request) { return *static_cast<FuseFront*>(Fuse().fuse_req_userdata(request)); }
MountedPack& Pack(fuse_req_t request) { return Front(request).Pack(); }

// Each entry the kernel is given is one lookup it will forget.
void ReplyEntry(fuse_req_t request, int error, NodeId id) {
  if (error != 0) {
    Fuse().fuse_reply_err(request, error);
    return;
  }
  // The request is gone once answered.
  MountedPack& pack = Pack(request);
  const fuse_entry_param entry = Front(request).Entry(pack.Tree().Get(id));
  if (Fuse().fuse_reply_entry(request, &entry) == 0) pack.Hold(id);
}

void Forget(fuse_req_t request, fuse_ino_t ino, uint64_t count) {
  Pack(request).Forget(ino, count);
  Fuse().fuse_reply_none(request);
}

void ForgetMany(fuse_req_t request, size_t count, fuse_forget_data* forgets) {
  for (size_t i = 0; i < count; ++i) Pack(request).Forget(forgets[i].ino, forgets[i].nlookup);
  Fuse().fuse_reply_none(request);
}

// A folder's names as opendir saw them, served in pieces by readdir.
struct Listing {
  struct Item {
    std::string name;
    NodeId id;
  };
  std::vector<Item> items;
};

void Init(void* data, fuse_conn_info* connection) {
  connection->max_write = kLargestRequest;
  connection->max_readahead = kLargestRequest;
  connection->want |= connection->capable & (FUSE_CAP_SPLICE_WRITE | FUSE_CAP_SPLICE_MOVE | FUSE_CAP_READDIRPLUS |
                                             FUSE_CAP_ASYNC_READ | FUSE_CAP_NO_OPEN_SUPPORT);
  // The kernel is never to drop cached pages because a time changed: only
  // this process writes, and through the kernel. O_TRUNC reaches us as a
  // truncation, since no open does.
  connection->want &= ~(FUSE_CAP_AUTO_INVAL_DATA | FUSE_CAP_READDIRPLUS_AUTO | FUSE_CAP_WRITEBACK_CACHE |
                        FUSE_CAP_POSIX_LOCKS | FUSE_CAP_FLOCK_LOCKS | FUSE_CAP_ATOMIC_O_TRUNC);
  static_cast<FuseFront*>(data)->Ready();
}

void Lookup(fuse_req_t request, fuse_ino_t parent, const char* name) {
  NodeId id = 0;
  const int error = Pack(request).Lookup(parent, name, id);
  if (error == ENOENT) {
    // A negative entry, cached as long as positive ones.
    fuse_entry_param none{};
    none.entry_timeout = kCacheSeconds;
    Fuse().fuse_reply_entry(request, &none);
    return;
  }
  ReplyEntry(request, error, id);
}

void GetAttributes(fuse_req_t request, fuse_ino_t ino, fuse_file_info*) {
  const Node* node = Pack(request).Tree().Find(ino);
  if (!node) {
    Fuse().fuse_reply_err(request, ENOENT);
    return;
  }
  const struct stat status = Front(request).Attributes(*node);
  Fuse().fuse_reply_attr(request, &status, kCacheSeconds);
}

void SetAttributes(fuse_req_t request, fuse_ino_t ino, struct stat* wanted, int which, fuse_file_info*) {
  FuseFront& front = Front(request);
  Node* node = front.Pack().Tree().Find(ino);
  if (!node) {
    Fuse().fuse_reply_err(request, ENOENT);
    return;
  }
  if (which & FUSE_SET_ATTR_SIZE) {
    if (const int error = front.Pack().Resize(ino, static_cast<uint64_t>(wanted->st_size)); error != 0) {
      Fuse().fuse_reply_err(request, error);
      return;
    }
  }
  // As on a FAT file system mounted with "quiet": a pack keeps no owners,
  // permissions or times, and the calls that set them succeed unkept.
  const std::string name = front.Pack().Tree().Levels(*node).empty() ? "/" : node->name;
  if (which & FUSE_SET_ATTR_MODE) front.Say(name + ": chmod accepted, not kept: a pack keeps no permissions");
  if (which & (FUSE_SET_ATTR_UID | FUSE_SET_ATTR_GID))
    front.Say(name + ": chown accepted, not kept: a pack keeps no owners");
  if (which & (FUSE_SET_ATTR_ATIME | FUSE_SET_ATTR_MTIME | FUSE_SET_ATTR_ATIME_NOW | FUSE_SET_ATTR_MTIME_NOW))
    front.Say(name + ": times accepted, not kept: every entry shows the pack's time");
  const struct stat status = front.Attributes(*node);
  Fuse().fuse_reply_attr(request, &status, kCacheSeconds);
}

void Refuse(fuse_req_t request, const char* name, const char* what, int error) {
  Front(request).Say(std::string(name) + ": refused (" + (error == EPERM ? "EPERM" : "ENOTSUP") + "): " + what);
  Fuse().fuse_reply_err(request, error);
}

void MakeNode(fuse_req_t request, fuse_ino_t, const char* name, mode_t, dev_t) {
  Refuse(request, name, "a pack holds regular files and their folders only", EPERM);
}
void SymbolicLink(fuse_req_t request, const char*, fuse_ino_t, const char* name) {
  Refuse(request, name, "a pack holds no symbolic links", EPERM);
}
void HardLink(fuse_req_t request, fuse_ino_t, fuse_ino_t, const char* name) {
  Refuse(request, name, "a pack holds no hard links", EPERM);
}
void ReadLink(fuse_req_t request, fuse_ino_t) { Fuse().fuse_reply_err(request, EINVAL); }
void SetExtended(fuse_req_t request, fuse_ino_t ino, const char* name, const char* value, size_t size, int) {
  // The one attribute taken: where an unmount that waits listens.
  if (ino == kRootNode && std::string(name) == kReportAttribute) {
    Fuse().fuse_reply_err(request, Front(request).Final().Listen(std::string(value, size)));
    return;
  }
  Refuse(request, name, "a pack holds no extended attributes", ENOTSUP);
}
// The one attribute there is: the root's names the serving process, for
// jox-pak unmount to wait for. Listed nowhere, so no copy takes it along.
void GetExtended(fuse_req_t request, fuse_ino_t ino, const char* name, size_t size) {
  if (ino != kRootNode || std::string(name) != kServerAttribute) {
    Fuse().fuse_reply_err(request, ENODATA);
    return;
  }
  const std::string pid = std::to_string(::getpid());
  if (size == 0)
    Fuse().fuse_reply_xattr(request, pid.size());
  else if (size < pid.size())
    Fuse().fuse_reply_err(request, ERANGE);
  else
    Fuse().fuse_reply_buf(request, pid.data(), pid.size());
}
void ListExtended(fuse_req_t request, fuse_ino_t, size_t size) {
  if (size == 0)
    Fuse().fuse_reply_xattr(request, 0);
  else
    Fuse().fuse_reply_buf(request, nullptr, 0);
}
void RemoveExtended(fuse_req_t request, fuse_ino_t, const char*) { Fuse().fuse_reply_err(request, ENOTSUP); }

void MakeFolder(fuse_req_t request, fuse_ino_t parent, const char* name, mode_t) {
  NodeId id = 0;
  const int error = Pack(request).MakeFolder(parent, name, id);
  ReplyEntry(request, error, id);
}

void Unlink(fuse_req_t request, fuse_ino_t parent, const char* name) {
  Fuse().fuse_reply_err(request, Pack(request).Unlink(parent, name));
}

void RemoveFolder(fuse_req_t request, fuse_ino_t parent, const char* name) {
  Fuse().fuse_reply_err(request, Pack(request).RemoveFolder(parent, name));
}

void Rename(fuse_req_t request, fuse_ino_t parent, const char* name, fuse_ino_t newParent, const char* newName,
            unsigned flags) {
  if (flags & ~unsigned{RENAME_NOREPLACE}) {
    Fuse().fuse_reply_err(request, EINVAL);
    return;
  }
  Fuse().fuse_reply_err(request, Pack(request).Rename(parent, name, newParent, newName, flags & RENAME_NOREPLACE));
}

// Files need no open: without one the kernel keeps their cached pages and
// sends neither open nor release, so reading a file again costs one flush.
// A file's bytes stay while the kernel holds it (Hold, Forget).
void Open(fuse_req_t request, fuse_ino_t, fuse_file_info*) { Fuse().fuse_reply_err(request, ENOSYS); }

void Create(fuse_req_t request, fuse_ino_t parent, const char* name, mode_t, fuse_file_info* file) {
  MountedPack& pack = Pack(request);
  NodeId id = 0;
  int error = pack.Create(parent, name, id);
  if (error == 0) error = pack.Open(id, true, false);
  if (error != 0) {
    Fuse().fuse_reply_err(request, error);
    return;
  }
  // Only this process changes the pack, and through the kernel.
  file->keep_cache = 1;
  // A file made to be written only can be neither read nor mapped through
  // this open, so its bytes may come straight from the writer's buffer,
  // with no copy kept in the kernel's cache on the way.
  file->direct_io = (file->flags & O_ACCMODE) == O_WRONLY ? 1 : 0;
  const fuse_entry_param entry = Front(request).Entry(pack.Tree().Get(id));
  if (Fuse().fuse_reply_create(request, &entry, file) == 0) pack.Hold(id);
}

void Read(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info*) {
  MountedPack& pack = Pack(request);
  uint64_t at = 0;
  size_t length = 0;
  if (const int error = pack.ReadPlace(ino, static_cast<uint64_t>(offset), size, at, length); error != 0) {
    Fuse().fuse_reply_err(request, error);
    return;
  }
  if (length > 0) Front(request).FileRead(pack.Tree().Get(ino));
  // Straight from the pack file into the kernel's buffer where it can.
  fuse_bufvec bytes = FUSE_BUFVEC_INIT(length);
  bytes.buf[0].flags = static_cast<fuse_buf_flags>(FUSE_BUF_IS_FD | FUSE_BUF_FD_SEEK | FUSE_BUF_FD_RETRY);
  bytes.buf[0].fd = pack.Descriptor();
  bytes.buf[0].pos = static_cast<off_t>(at);
  Fuse().fuse_reply_data(request, &bytes, FUSE_BUF_SPLICE_MOVE);
}

void Write(fuse_req_t request, fuse_ino_t ino, const char* bytes, size_t size, off_t offset, fuse_file_info*) {
  const int error = Pack(request).Write(ino, bytes, size, static_cast<uint64_t>(offset));
  if (error != 0) {
    Fuse().fuse_reply_err(request, error);
    return;
  }
  Fuse().fuse_reply_write(request, size);
}

// A read-only mount has nothing to commit at a close: "not supported"
// turns the kernel's flush off for the whole mount, which saves every
// close its round trip to this process.
void Flush(fuse_req_t request, fuse_ino_t ino, fuse_file_info*) {
  MountedPack& pack = Pack(request);
  Fuse().fuse_reply_err(request, pack.ReadOnly() ? ENOSYS : pack.Flush(ino));
}

void Release(fuse_req_t request, fuse_ino_t ino, fuse_file_info*) {
  Pack(request).Release(ino);
  Fuse().fuse_reply_err(request, 0);
}

void Sync(fuse_req_t request, fuse_ino_t ino, int, fuse_file_info*) { Fuse().fuse_reply_err(request, Pack(request).Flush(ino)); }

void OpenFolder(fuse_req_t request, fuse_ino_t ino, fuse_file_info* file) {
  MountedPack& pack = Pack(request);
  Node* folder = pack.Tree().Find(ino);
  if (!folder || !folder->folder) {
    Fuse().fuse_reply_err(request, folder ? ENOTDIR : ENOENT);
    return;
  }
  Front(request).FolderListed(ino);
  auto listing = std::make_unique<Listing>();
  listing->items.push_back({".", folder->id});
  listing->items.push_back({"..", folder->parent});
  for (const auto& [name, id] : folder->children) listing->items.push_back({name, id});
  file->fh = reinterpret_cast<uint64_t>(listing.get());
  // The kernel keeps the listing until the folder changes.
  file->cache_readdir = 1;
  file->keep_cache = 1;
  if (Fuse().fuse_reply_open(request, file) == 0) listing.release();
}

void ReadFolder(fuse_req_t request, fuse_ino_t, size_t size, off_t offset, fuse_file_info* file, bool plus) {
  FuseFront& front = Front(request);
  const Listing& listing = *reinterpret_cast<const Listing*>(file->fh);
  std::vector<char> buffer(size);
  size_t used = 0;
  for (size_t i = static_cast<size_t>(offset); i < listing.items.size(); ++i) {
    const Listing::Item& item = listing.items[i];
    const Node& node = front.Pack().Tree().Get(item.id);
    const off_t next = static_cast<off_t>(i + 1);
    size_t added = 0;
    if (plus) {
      const fuse_entry_param entry = front.Entry(node);
      added = Fuse().fuse_add_direntry_plus(request, buffer.data() + used, size - used, item.name.c_str(), &entry, next);
      // The kernel takes each entry but "." and ".." as a lookup.
      if (added <= size - used && i >= 2) front.Pack().Hold(item.id);
    } else {
      const struct stat status = front.Attributes(node);
      added = Fuse().fuse_add_direntry(request, buffer.data() + used, size - used, item.name.c_str(), &status, next);
    }
    if (added > size - used) break;
    used += added;
  }
  Fuse().fuse_reply_buf(request, buffer.data(), used);
}

void ReadFolderPlain(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* file) {
  ReadFolder(request, ino, size, offset, file, false);
}
void ReadFolderPlus(fuse_req_t request, fuse_ino_t ino, size_t size, off_t offset, fuse_file_info* file) {
  ReadFolder(request, ino, size, offset, file, true);
}

void ReleaseFolder(fuse_req_t request, fuse_ino_t, fuse_file_info* file) {
  delete reinterpret_cast<Listing*>(file->fh);
  Fuse().fuse_reply_err(request, 0);
}

// Every change of names is committed as it is made.
void SyncFolder(fuse_req_t request, fuse_ino_t, int, fuse_file_info*) { Fuse().fuse_reply_err(request, 0); }

void FileSystemStatus(fuse_req_t request, fuse_ino_t) {
  const SpaceFigures space = Pack(request).Space();
  struct statvfs status {};
  status.f_bsize = 4096;
  status.f_frsize = 4096;
  status.f_blocks = space.capacity / status.f_frsize;
  status.f_bfree = space.free / status.f_frsize;
  status.f_bavail = status.f_bfree;
  status.f_files = space.entries;
  status.f_ffree = space.free / core::kRecordBytes;
  status.f_favail = status.f_ffree;
  status.f_namemax = kNewNameLimit;
  Fuse().fuse_reply_statfs(request, &status);
}

}  // namespace

FuseFront::FuseFront(MountedPack& pack, const struct stat& packStatus, pack_mount::Say say, std::function<void()> ready,
                     FinalWord& finalWord)
    : pack_(pack),
      time_(packStatus.st_mtim),
      owner_(::getuid()),
      group_(::getgid()),
      say_(std::move(say)),
      ready_(std::move(ready)),
      finalWord_(finalWord) {}

struct stat FuseFront::Attributes(const Node& node) const {
  struct stat status {};
  status.st_ino = node.id;
  const mode_t writable = pack_.ReadOnly() ? 0 : 0200;
  if (node.folder) {
    status.st_mode = S_IFDIR | 0555 | writable;
    nlink_t folders = 0;
    for (const auto& [name, id] : node.children) folders += pack_.Tree().Get(id).folder ? 1 : 0;
    status.st_nlink = 2 + folders;
  } else {
    status.st_mode = S_IFREG | 0444 | writable;
    status.st_nlink = node.linked ? 1 : 0;
    status.st_size = static_cast<off_t>(node.Size());
    status.st_blocks = static_cast<blkcnt_t>((node.Size() + 511) / 512);
  }
  status.st_blksize = node.changed ? kWritingBuffer : kReadingBuffer;
  status.st_uid = owner_;
  status.st_gid = group_;
  status.st_atim = time_;
  status.st_mtim = time_;
  status.st_ctim = time_;
  return status;
}

void FuseFront::FileRead(const Node& file) {
  if (refresh_ && dropped_.insert(file.parent).second) refresh_->Drop(file.parent);
}

fuse_entry_param FuseFront::Entry(const Node& node) const {
  fuse_entry_param entry{};
  entry.ino = node.id;
  entry.generation = 1;
  entry.attr = Attributes(node);
  entry.attr_timeout = kCacheSeconds;
  entry.entry_timeout = kCacheSeconds;
  return entry;
}

const fuse_lowlevel_ops& FuseFront::Operations() {
  static const fuse_lowlevel_ops operations = [] {
    fuse_lowlevel_ops o{};
    o.init = Init;
    o.lookup = Lookup;
    o.forget = Forget;
    o.forget_multi = ForgetMany;
    o.getattr = GetAttributes;
    o.setattr = SetAttributes;
    o.readlink = ReadLink;
    o.mknod = MakeNode;
    o.mkdir = MakeFolder;
    o.unlink = Unlink;
    o.rmdir = RemoveFolder;
    o.symlink = SymbolicLink;
    o.rename = Rename;
    o.link = HardLink;
    o.open = Open;
    o.read = Read;
    o.write = Write;
    o.flush = Flush;
    o.release = Release;
    o.fsync = Sync;
    o.opendir = OpenFolder;
    o.readdir = ReadFolderPlain;
    o.releasedir = ReleaseFolder;
    o.fsyncdir = SyncFolder;
    o.statfs = FileSystemStatus;
    o.setxattr = SetExtended;
    o.getxattr = GetExtended;
    o.listxattr = ListExtended;
    o.removexattr = RemoveExtended;
    o.create = Create;
    o.readdirplus = ReadFolderPlus;
    return o;
  }();
  return operations;
}

}  // namespace pack_mount
