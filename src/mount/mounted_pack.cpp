/*
 * Shows a pack file as a tree of files and folders, and writes changes into the same file while
 * its last committed state stays intact. Build turns directory records into nodes, Write and
 * Resize put new bytes where the committed directory refers to nothing, and Commit collects the
 * records for a new directory that is written apart from the present one. Placement goes by the
 * occupied spans that Used lists; durable_ and directoryAt_ describe the last commit that
 * succeeded. Finish belongs after the last request: it commits what is left and removes dead
 * space.
 */
#include "mount/mounted_pack.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "core/directory_checks.h"
#include "paklib/failure.h"
#include "paklib/name_text.h"
#include "paklib/pack_contents.h"
#include "paklib/pack_writer.h"
#include "paklib/reporter.h"

namespace pack_mount {
namespace {

using paklib::Failure;

// Room a file's bytes get behind everything else, so that a file being
// written grows without moving.
constexpr uint64_t kTailRoom = 1u << 20;

// The room left before a directory written behind everything, for the
// bytes of the next files: each commit then writes its directory into it
// instead of leaving the last one dead between data.
uint64_t RoomBeforeDirectory(uint64_t directoryBytes) { return std::max<uint64_t>(1u << 20, 4 * directoryBytes); }

// Widened before multiplying, so that the product does not wrap where size_t has 32 bits.
uint64_t DirectoryBytes(size_t records) { return uint64_t{core::kRecordBytes} * records; }

// Order counts too: the same entries in another order make a different directory.
bool SameRecords(const std::vector<core::PackEntry>& a, const std::vector<core::PackEntry>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const core::PackEntry& x, const core::PackEntry& y) {
           return x.name == y.name && x.offset == y.offset && x.size == y.size;
         });
}

// The library's notes, said; no progress bar runs behind a mount.
class SayingReporter final : public paklib::Reporter {
 public:
  explicit SayingReporter(const Say& say) : say_(say) {}
  void Note(const std::string& message) override { say_(message); }
  void StartProgress(uint64_t) override {}
  void Advance(uint64_t) override {}
  void EndProgress() override {}

 private:
  // A reference, so the Say must outlive the reporter.
  const Say& say_;
};

}  // namespace

MountedPack::MountedPack(paklib::OpenFile pack, bool readOnly, Say say)
    : pack_(std::move(pack)), readOnly_(readOnly), say_(std::move(say)) {
  Build(say_);
}

// Splits the directory's entries between the tree, which gets the files that can be shown, and
// hidden_, which keeps the others with their positions so that Commit can write them back
// unchanged. The first pass checks where the data lies and collects folder names; the second fills
// the tree.
void MountedPack::Build(Say& say) {
  const paklib::PackContents contents = paklib::ReadPack(pack_);
  durable_ = contents.entries;
  directoryAt_ = contents.DirectoryOffset();
  const std::string packName = paklib::ShownName(pack_.Name());
  const auto notShown = [&](size_t i, std::string_view name, const std::string& why) {
    say(packName + ": entry " + std::to_string(i + 1) + " " + paklib::ShownName(name) + " is not shown: " + why +
        "; it stays in the pack as it is");
  };
  bool damaged = false;
  // Folders first, so that a file whose name is also a folder is the one
  // left out, wherever it stands.
  std::vector<std::optional<std::vector<std::string>>> paths(durable_.size());
  std::vector<std::string> reasons(durable_.size());
  std::set<std::vector<std::string>> folders;
  for (size_t i = 0; i < durable_.size(); ++i) {
    const core::PackEntry& entry = durable_[i];
    if (!core::InsideFile(entry, contents.fileSize)) {
      reasons[i] = "its data lies outside the file";
      damaged = true;
      continue;
    }
    // An empty entry has no bytes that could overlap the header, so its offset is not judged.
    if (entry.size > 0 && entry.offset < static_cast<int64_t>(core::kHeaderBytes)) {
      reasons[i] = "its data overlaps the header";
      damaged = true;
      continue;
    }
    paths[i] = HostLevels(paklib::EntryName(entry), reasons[i]);
    if (!paths[i]) continue;
    // Adds the folders above the file but not the file itself: a/b/c adds {a} and {a, b}.
    for (size_t depth = 1; depth < paths[i]->size(); ++depth)
      folders.insert(std::vector<std::string>(paths[i]->begin(), paths[i]->begin() + static_cast<ptrdiff_t>(depth)));
  }
  std::map<std::vector<std::string>, size_t> files;
  for (size_t i = 0; i < durable_.size(); ++i) {
    const core::PackEntry& entry = durable_[i];
    const std::string_view name = paklib::EntryName(entry);
    if (paths[i] && folders.count(*paths[i])) reasons[i] = "its name is also a folder";
    if (paths[i] && !folders.count(*paths[i])) {
      // emplace keeps the first entry of a name. If entries 3 and 7 share one, entry 3 is shown,
      // and entry 7 is hidden with a reason that names entry 3.
      if (const auto [at, fresh] = files.emplace(*paths[i], i); !fresh) {
        reasons[i] = "it is a later entry of the name of entry " + std::to_string(at->second + 1);
      } else {
        NodeId folder = kRootNode;
        for (size_t depth = 0; depth + 1 < paths[i]->size(); ++depth) {
          const std::string& level = (*paths[i])[depth];
          // The first file below a folder creates its node, and later files find it again.
          Node* child = tree_.Child(tree_.Get(folder), level);
          folder = child ? child->id : tree_.Add(folder, level, true).id;
        }
        Node& file = tree_.Add(folder, paths[i]->back(), false);
        // live is the extent that the committed directory refers to, data the one that holds the
        // current bytes. They start out equal and part once the file is changed.
        file.live = Extent{static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.size)};
        file.data = *file.live;
        // Keeping the name's own bytes lets a commit repeat them exactly instead of spelling the
        // name anew from its levels.
        file.field = entry.name;
        file.order = i;
        continue;
      }
    }
    hidden_.emplace_back(i, entry);
    notShown(i, name, reasons[i]);
  }
  // New files are numbered after the entries already there, so Commit sorts them to the end.
  nextOrder_ = durable_.size();
  if (damaged && !readOnly_) {
    readOnly_ = true;
    say(packName + ": mounted read only: entries' data lies outside the file or over its header, so that a change "
                   "could lose bytes (jox-pak check names them)");
  }
}

int MountedPack::TooLarge(Node& node) {
  std::string path;
  for (const std::string& level : tree_.Levels(node)) path += (path.empty() ? "" : "/") + level;
  say_(paklib::ShownName(path) + ": refused (EFBIG): a pack holds at most 2 GiB - 1 bytes");
  return EFBIG;
}

Node* MountedPack::LiveFile(NodeId id) {
  Node* node = tree_.Find(id);
  return node && !node->folder ? node : nullptr;
}

// Runs work that may throw and turns the outcome into an errno value: 0 on success, the Failure's
// own number or EIO if it has none, and ENOMEM when memory runs out. State that the work changed
// before it threw is not restored here.
int MountedPack::Guarded(const std::function<void()>& work) {
  try {
    work();
    return 0;
  } catch (const Failure& failure) {
    say_(failure.what());
    return failure.Error() != 0 ? failure.Error() : EIO;
  } catch (const std::bad_alloc&) {
    return ENOMEM;
  }
}

// Lists the spans that must not be overwritten, in no particular order and possibly overlapping.
// Committed entries count even when their file has since been changed, moved or removed, because
// the directory on disk still leads to them. For the same reason, except leaves out only that
// node's current place and not its committed one.
std::vector<MountedPack::Span> MountedPack::Used(const Node* except, bool withDirectory) {
  std::vector<Span> used = reserved_;
  used.push_back({0, core::kHeaderBytes});
  if (withDirectory) used.push_back({directoryAt_, directoryAt_ + DirectoryBytes(durable_.size())});
  for (const core::PackEntry& entry : durable_)
    if (entry.size > 0)
      used.push_back({static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size)});
  for (const auto& node : tree_.All()) {
    // A removed file keeps its space while held is above 0, since it may still be in use through
    // an open handle.
    if (node.get() == except || node->folder || (!node->linked && node->held == 0)) continue;
    // Reserved room counts before it is filled: a file of 100 bytes with room for 4096 occupies
    // 4096.
    const uint64_t length = std::max(node->data.size, node->room);
    if (length > 0) used.push_back({node->data.offset, node->data.offset + length});
  }
  return used;
}

// The end of the last occupied span, leaving the present directory out of account. With no data at
// all it is the end of the header.
uint64_t MountedPack::DataEnd(const Node* except) {
  uint64_t end = core::kHeaderBytes;
  for (const Span& span : Used(except, false)) end = std::max(end, span.end);
  return end;
}

bool MountedPack::IsFree(uint64_t start, uint64_t end, const Node* except) {
  // Spans include their start but not their end, so 10 to 20 and 20 to 30 do not overlap.
  for (const Span& span : Used(except, true))
    if (span.start < end && start < span.end) return false;
  return true;
}

// Chooses where a file of at least need bytes can go and sets room to the space it may fill there.
// Nothing is written or reserved yet; Prepare does that with the result.
uint64_t MountedPack::Place(const Node& node, uint64_t need, uint64_t& room) {
  // The file's bytes are copied from where they are: the new place may
  // begin at them (the last data: nothing moves), never run into them.
  const uint64_t others = DataEnd(&node);
  // If the file's bytes are the last data and no committed entry covers them, they can stay where
  // they are. Otherwise the new place begins behind both the other data and the file's current
  // bytes.
  const uint64_t dataEnd = others <= node.data.offset ? node.data.offset : std::max(others, node.data.End());
  const uint64_t directoryEnd = directoryAt_ + DirectoryBytes(durable_.size());
  // The whole gap before the directory becomes room. With data ending at 1000, the directory at
  // 5000 and a need of 3000, the file goes to 1000 with room for 4000.
  if (dataEnd <= directoryAt_ && directoryAt_ - dataEnd >= need) {
    room = directoryAt_ - dataEnd;
    return dataEnd;
  }
  room = std::max(need, kTailRoom);
  return std::max(dataEnd, directoryEnd);
}

// Must run before bytes from start to end of a file are written. Afterwards that range lies in the
// node's own room and outside what the committed directory refers to. It keeps the place if it
// can, then tries to widen the room where it is, and finally moves the file's bytes elsewhere. It
// does not change data.size.
void MountedPack::Prepare(Node& node, uint64_t start, uint64_t end) {
  const uint64_t records = DirectoryBytes(durable_.size() + 1);
  // Bytes the present directory references are the pack's until a commit.
  const uint64_t guarded = node.live && node.live->offset == node.data.offset ? node.live->size : 0;
  // Writing in place is allowed only behind the committed bytes. A file committed with 100 bytes
  // and cut to 50 still has 100 guarded, so a write at 50 moves it, while one at 100 can stay if
  // there is room.
  const bool own = node.room > 0 && start >= guarded;
  if (own && end <= node.room) return;
  if (own) {
    // Doubling keeps a growing file from being checked or moved at each write. If the doubled room
    // is not free, just the bytes needed are tried: with room 100 and end 150, first 200 and then
    // 150.
    const uint64_t wanted = std::max(end, 2 * node.room);
    for (const uint64_t grown : {wanted, end})
      if (IsFree(node.data.offset + node.room, node.data.offset + grown, &node)) {
        if (node.data.offset + grown + records > core::kFieldLimit) break;
        node.room = grown;
        return;
      }
  }
  // Checked before the copy below puts bytes into space that another program might have taken.
  RequireOwnPack();
  uint64_t room = 0;
  const uint64_t keep = std::max(end, node.data.size);
  const uint64_t at = Place(node, own ? std::max(keep, 2 * node.room) : keep, room);
  // Leaves space for a directory with one record more than now, so that a newly added file can
  // still be committed.
  if (at + keep + records > core::kFieldLimit) throw Failure(paklib::ExitCode::Refused, pack_.Name() + ": full: the pack would pass the format's 2 GiB", EFBIG);
  // The node still points to the old place while this runs, so a failed copy leaves it as it was.
  if (node.data.size > 0 && at != node.data.offset) pack_.CopyFrom(pack_, node.data.offset, at, node.data.size);
  changedPack_ = true;
  node.data.offset = at;
  // Room a write may fill without a check must leave the directory below
  // the format's limit, or a close could never commit the file.
  node.room = std::max(std::min(room, core::kFieldLimit - records - at), keep);
}

// Fills part of a file with zeros in pieces of up to 64 KiB. When from is not below to it writes
// nothing, which Write relies on for writes that leave no gap. The range must have been prepared.
void MountedPack::WriteZeros(const Node& node, uint64_t from, uint64_t to) {
  static const std::vector<uint8_t> zeros(1u << 16, 0);
  for (uint64_t at = from; at < to;) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(zeros.size(), to - at));
    pack_.WriteAll(zeros.data(), count, node.data.offset + at);
    at += count;
  }
}

int MountedPack::Write(NodeId id, const void* bytes, size_t count, uint64_t offset) {
  Node* node = LiveFile(id);
  if (!node) return EBADF;
  if (readOnly_) return EROFS;
  if (offset + count > core::kFieldLimit) return TooLarge(*node);
  return Guarded([&] {
    // Preparation starts at the old end when the write begins beyond it, because the gap is filled
    // with zeros. With size 100, writing 10 bytes at 150 prepares 100 to 160, clears 100 to 150
    // and leaves a size of 160.
    const uint64_t from = std::min(offset, node->data.size);
    Prepare(*node, from, std::max(offset + count, node->data.size));
    WriteZeros(*node, node->data.size, offset);
    changedPack_ = true;
    pack_.WriteAll(bytes, count, node->data.offset + offset);
    // Set after the bytes are written, so a failed write does not make the file longer.
    node->data.size = std::max(node->data.size, offset + count);
    node->changed = true;
  });
}

int MountedPack::Resize(NodeId id, uint64_t size) {
  Node* node = LiveFile(id);
  if (!node) return EISDIR;
  if (readOnly_) return EROFS;
  if (size > core::kFieldLimit) return TooLarge(*node);
  if (size == node->data.size) return 0;
  return Guarded([&] {
    // Growing needs prepared space filled with zeros. Shrinking just lowers the size and leaves
    // the bytes in the pack until a commit no longer refers to them.
    if (size > node->data.size) {
      changedPack_ = true;
      Prepare(*node, node->data.size, size);
      WriteZeros(*node, node->data.size, size);
    }
    node->data.size = size;
    node->changed = true;
  });
}

// Tells where in the pack file a read finds its bytes, without reading them. For a file of 100
// bytes, 50 bytes from 90 give a length of 10, and an offset at or past the end gives 0. The place
// holds only until a later write moves the file.
int MountedPack::ReadPlace(NodeId id, uint64_t offset, size_t count, uint64_t& at, size_t& length) {
  Node* node = LiveFile(id);
  if (!node) return EISDIR;
  at = node->data.offset + offset;
  length = offset >= node->data.size ? 0 : static_cast<size_t>(std::min<uint64_t>(count, node->data.size - offset));
  return 0;
}

int MountedPack::Lookup(NodeId parent, const std::string& name, NodeId& found) {
  Node* folder = tree_.Find(parent);
  if (!folder || !folder->folder) return ENOTDIR;
  const Node* child = tree_.Child(*folder, name);
  if (!child) return ENOENT;
  found = child->id;
  return 0;
}

// Converts a name below parent into the pack's form in field, and says why when that is refused.
// Returns 0 or an errno value; field is of use only after 0.
int MountedPack::NewName(const Node& parent, const std::string& name, NameField& field, bool replacing) {
  std::vector<std::string> levels = tree_.Levels(parent);
  levels.push_back(name);
  const int error = PackNameOf(levels, field);
  std::string path;
  for (const std::string& level : levels) path += (path.empty() ? "" : "/") + level;
  const std::string shown = paklib::ShownName(path);
  if (error == ENAMETOOLONG)
    say_(shown + ": refused (ENAMETOOLONG): a pack's names hold at most " + std::to_string(kNewNameLimit) + " bytes");
  if (error == EILSEQ) say_(shown + ": refused (EILSEQ): a character of it has no CP437 form");
  if (error == EINVAL) say_(shown + ": refused (EINVAL): readers could not write that name out ('\\', a drive, \"..\")");
  // A name held by a hidden entry cannot be taken, or the pack would have two entries of that
  // name. Replacing a shown file skips this test, as that name is in the pack already.
  if (error == 0 && !replacing)
    for (const auto& [order, entry] : hidden_)
      if (paklib::EntryName(entry) == std::string_view(reinterpret_cast<const char*>(field.data()))) {
        say_(shown + ": refused (EEXIST): an entry the mount does not show holds that name");
        return EEXIST;
      }
  return error;
}

// The checks that files and folders share. On 0, added points to a node already in the tree;
// otherwise nothing was added.
int MountedPack::AddNew(NodeId parent, const std::string& name, bool folder, Node*& added) {
  if (readOnly_) return EROFS;
  Node* in = tree_.Find(parent);
  if (!in || !in->folder) return ENOTDIR;
  if (tree_.Child(*in, name)) return EEXIST;
  NameField field{};
  if (const int error = NewName(*in, name, field, false); error != 0) return error;
  added = &tree_.Add(parent, name, folder);
  return 0;
}

int MountedPack::Create(NodeId parent, const std::string& name, NodeId& made) {
  Node* file = nullptr;
  if (const int error = AddNew(parent, name, false, file); error != 0) return error;
  file->order = nextOrder_++;
  // With changed set and no live extent, commits for other files leave this one out until it is
  // flushed or the mount ends.
  file->changed = true;
  made = file->id;
  return 0;
}

// Adds the folder to the tree only. Commit writes records for files alone, so a folder enters the
// pack as part of the names of the files in it, and an empty one is not kept.
int MountedPack::MakeFolder(NodeId parent, const std::string& name, NodeId& made) {
  Node* folder = nullptr;
  if (const int error = AddNew(parent, name, true, folder); error != 0) return error;
  made = folder->id;
  return 0;
}

int MountedPack::Unlink(NodeId parent, const std::string& name) {
  if (readOnly_) return EROFS;
  NodeId id = 0;
  if (const int error = Lookup(parent, name, id); error != 0) return error;
  Node& node = tree_.Get(id);
  if (node.folder) return EISDIR;
  return Removed(node);
}

int MountedPack::Removed(Node& node) {
  // Taken out of the tree first, so that the commit collects the remaining files without it.
  tree_.Unlink(node);
  const int error = Guarded([&] { Commit(nullptr, false); });
  // A removal the pack did not take did not happen: the caller was told so.
  if (error != 0) tree_.Relink(node);
  return error;
}

int MountedPack::RemoveFolder(NodeId parent, const std::string& name) {
  if (readOnly_) return EROFS;
  NodeId id = 0;
  if (const int error = Lookup(parent, name, id); error != 0) return error;
  Node& node = tree_.Get(id);
  if (!node.folder) return ENOTDIR;
  if (!node.children.empty()) return ENOTEMPTY;
  return Removed(node);
}

int MountedPack::Rename(NodeId from, const std::string& name, NodeId to, const std::string& newName, bool noReplace) {
  if (readOnly_) return EROFS;
  NodeId id = 0;
  if (const int error = Lookup(from, name, id); error != 0) return error;
  Node* target = tree_.Find(to);
  if (!target || !target->folder) return ENOTDIR;
  Node& node = tree_.Get(id);
  // Walks from the target folder up to the root. Meeting the moved node means moving a folder into
  // itself, such as a to a/b/c.
  for (const Node* up = target; up->id != kRootNode; up = tree_.Find(up->parent))
    if (up->id == node.id) return EINVAL;
  Node* existing = tree_.Child(*target, newName);
  if (existing == &node) return 0;
  if (existing && noReplace) return EEXIST;
  if (existing && existing->folder != node.folder) return existing->folder ? EISDIR : ENOTDIR;
  if (existing && existing->folder && !existing->children.empty()) return ENOTEMPTY;
  // Every entry below the new name must have a name the pack can hold. A
  // shown file replaced (an editor's save) stays that entry: its name as
  // the pack spells it, and its place ahead of any later entry of that name
  // the mount does not show.
  const bool overFile = existing && !existing->folder;
  NameField field{};
  if (const int error = NewName(*target, newName, field, overFile); error != 0) return error;
  const std::vector<std::string> oldLevels = tree_.Levels(node);
  std::vector<Node*> moved{&node};
  // The list grows as it is walked, so the node's descendants on all levels are collected. An
  // index is used because push_back may invalidate iterators.
  for (size_t i = 0; i < moved.size(); ++i)
    for (const auto& [level, child] : moved[i]->children) moved.push_back(tree_.Find(child));
  std::vector<std::string> newLevels = tree_.Levels(*target);
  newLevels.push_back(newName);
  for (Node* below : moved) {
    if (below->folder) continue;
    std::vector<std::string> levels = newLevels;
    const std::vector<std::string> own = tree_.Levels(*below);
    // Replaces the old leading levels with the new ones: moving a/b to x turns a/b/c/d into x/c/d.
    // Checking all files before anything is changed means a name that does not fit needs no
    // undoing.
    levels.insert(levels.end(), own.begin() + static_cast<ptrdiff_t>(oldLevels.size()), own.end());
    if (const int error = PackNameOf(levels, field); error != 0) return error;
  }
  // What the move changes, to put back when the pack does not take it.
  const NodeId oldParent = node.parent;
  const std::string oldName = node.name;
  const uint64_t oldOrder = node.order;
  std::vector<std::optional<NameField>> oldFields;
  for (const Node* below : moved) oldFields.push_back(below->field);
  if (existing) tree_.Unlink(*existing);
  tree_.Move(node, to, newName);
  // The stored names describe the old path; without them Commit derives new ones from the tree.
  for (Node* below : moved) below->field.reset();
  if (overFile) {
    node.order = existing->order;
    node.field = existing->field;
  }
  const int error = Guarded([&] { Commit(nullptr, false); });
  if (error != 0) {
    // Moved back before the replaced node is linked again, since both would otherwise claim the
    // same name in the target folder.
    tree_.Move(node, oldParent, oldName);
    if (existing) tree_.Relink(*existing);
    node.order = oldOrder;
    for (size_t i = 0; i < moved.size(); ++i) moved[i]->field = oldFields[i];
  }
  return error;
}

int MountedPack::Open(NodeId id, bool write, bool truncate) {
  Node* node = tree_.Find(id);
  if (!node) return ENOENT;
  if (write && readOnly_) return EROFS;
  if (truncate && !node->folder)
    if (const int error = Resize(id, 0); error != 0) return error;
  return 0;
}

void MountedPack::Release(NodeId id) {
  Node* node = tree_.Find(id);
  if (!node) return;
  // The result is dropped, as Release has nobody to return it to. After a failed commit the file
  // stays marked as changed, so Finish tries again.
  if (node->changed && node->linked) Flush(id);
}

void MountedPack::Hold(NodeId id) {
  if (Node* node = tree_.Find(id)) ++node->held;
}

void MountedPack::Forget(NodeId id, uint64_t count) {
  // Held never drops below zero: forgetting 5 of 2 leaves 0.
  if (Node* node = tree_.Find(id)) node->held -= std::min(node->held, count);
}

int MountedPack::Flush(NodeId id) {
  Node* node = LiveFile(id);
  // With nothing to publish this succeeds, including for folders, removed files and ids no longer
  // known.
  if (!node || !node->changed || !node->linked || readOnly_) return 0;
  return Guarded([&] { Commit(node, false); });
}

// Writes a directory for the tree as it stands. Changed files are included with their new bytes if
// all is set or the file is publish; other changed files keep their committed extent. Names and
// places of linked files are always the current ones. Throws when the pack does not take the
// directory, and the files then stay marked as changed.
void MountedPack::Commit(const Node* publish, bool all) {
  std::vector<std::pair<uint64_t, core::PackEntry>> ordered = hidden_;
  std::vector<Node*> published;
  for (Node* node : tree_.LinkedFiles()) {
    Extent extent = node->data;
    if (node->changed && !all && node != publish) {
      // Never committed and not yet due, so the directory does not mention it.
      if (!node->live) continue;
      extent = *node->live;
    } else if (node->changed) {
      published.push_back(node);
    }
    core::PackEntry record;
    if (node->field) {
      record.name = *node->field;
    } else if (PackNameOf(tree_.Levels(*node), record.name) != 0) {
      throw Failure(paklib::ExitCode::Refused, "a name the pack cannot hold", EINVAL);
    }
    // An empty file gets offset 0, as its place may have been given to other data.
    record.offset = extent.size == 0 ? 0 : static_cast<int32_t>(extent.offset);
    record.size = static_cast<int32_t>(extent.size);
    ordered.emplace_back(node->order, record);
  }
  // A file being committed needs no room to grow past its bytes.
  for (Node* node : published)
    if (node->room > 0) node->room = node->data.size;
  // Puts hidden and shown entries back into the order they had in the pack, with new files behind
  // them.
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<core::PackEntry> records;
  records.reserve(ordered.size());
  for (const auto& [order, record] : ordered) records.push_back(record);
  // Prepare keeps new bytes off the committed ones, so equal records mean that there is nothing to
  // write. A file that was only read or restored to its old size costs no new directory.
  if (!SameRecords(records, durable_)) Place(records);
  for (Node* node : published) {
    node->live = node->data;
    node->changed = false;
  }
}

// Finds a spot for the new directory that overlaps neither data nor the present directory, which
// must stay readable until the header points to the new one. With data ending at 1000, the present
// directory at 5000 and 640 bytes needed, it goes to 4360 and leaves 1000 to 4360 free.
void MountedPack::Place(std::vector<core::PackEntry>& records) {
  const uint64_t bytes = DirectoryBytes(records.size());
  const uint64_t dataEnd = DataEnd(nullptr);
  const uint64_t directoryEnd = directoryAt_ + DirectoryBytes(durable_.size());
  uint64_t at = 0;
  if (dataEnd <= directoryAt_ && directoryAt_ - dataEnd >= bytes) {
    // The top of the room before the present directory, leaving the rest
    // for the next files' bytes.
    at = directoryAt_ - bytes;
  } else {
    const uint64_t behind = std::max(dataEnd, directoryEnd);
    at = behind + RoomBeforeDirectory(bytes);
    // Near the limit the room for later files is given up and the directory follows directly.
    if (at + bytes > core::kFieldLimit) at = behind;
  }
  if (at + bytes > core::kFieldLimit)
    throw Failure(paklib::ExitCode::Refused, pack_.Name() + ": full: its directory would pass the format's 2 GiB", EFBIG);
  RequireOwnPack();
  changedPack_ = true;
  // Dead bytes behind everything go, but never the present directory: a
  // disk may keep the cut and lose the header's switch.
  const uint64_t keep = std::max({std::min(dataEnd, pack_.Info().size), directoryEnd, at + bytes});
  try {
    paklib::CommitDirectory(pack_, records, at, keep);
  } catch (const Failure&) {
    // The header may have reached the disk all the same: those bytes stay.
    reserved_.push_back({at, at + bytes});
    // If that header did reach the disk, RequireOwnPack must recognise it as written by this
    // mount.
    triedHeaders_.push_back({at, bytes});
    throw;
  }
  // Updated only once the commit has succeeded, so after a failure these still describe the
  // previous directory.
  durable_ = std::move(records);
  directoryAt_ = at;
  triedHeaders_.clear();
}

// Throws unless the file's header still leads to a directory that this mount read or wrote.
// replaced_ is never reset, so after one mismatch each later call throws without reading the file
// again.
void MountedPack::RequireOwnPack() {
  if (!replaced_) {
    const uint64_t bytes = DirectoryBytes(durable_.size());
    // A file too short for the known directory cannot be the same pack, and its header is then not
    // read.
    bool own = pack_.Info().size >= directoryAt_ + bytes;
    if (own) {
      uint8_t start[core::kHeaderBytes];
      pack_.ReadExact(start, sizeof start, 0);
      const core::PackHeader header = core::DecodeHeader(start);
      const std::pair<uint64_t, uint64_t> found{core::DirectoryOffset(header), DirectoryBytes(core::RecordCount(header))};
      // Both offset and length must match, either those of the last commit or those of one that
      // failed after it may have written the header.
      own = core::HasPackMagic(header) && (found == std::pair{directoryAt_, bytes} ||
                                           std::find(triedHeaders_.begin(), triedHeaders_.end(), found) != triedHeaders_.end());
    }
    replaced_ = !own;
  }
  if (replaced_)
    throw Failure(paklib::ExitCode::Io,
                  pack_.Name() + ": changed by another program while mounted (its header is not the one this mount "
                                 "wrote): the mount writes nothing more to it; changes since its last commit are not in it",
                  EIO);
}

void MountedPack::Finish() {
  if (readOnly_) return;
  // Neither cut nor compacted when another program wrote it.
  if (changedPack_) RequireOwnPack();
  // Includes files that were changed but never flushed, or whose flush failed.
  Commit(nullptr, true);
  // A pack only read stays byte for byte as it was.
  if (!changedPack_) return;
  const uint64_t bytes = DirectoryBytes(durable_.size());
  const uint64_t dataEnd = DataEnd(nullptr);
  // The directory moves down only if the gap holds all of it, as it may not overlap the present
  // one. With data ending at 1000, the directory at 5000 and 640 bytes, it moves to 1000 and the
  // pack ends at 1640.
  if (dataEnd < directoryAt_ && directoryAt_ - dataEnd >= bytes) {
    // The room left for more files is no longer needed, nor anything
    // behind the directory once the header leads to it.
    paklib::CommitDirectory(pack_, durable_, dataEnd, dataEnd + bytes);
    directoryAt_ = dataEnd;
  }
  const uint64_t end = std::max(dataEnd, directoryAt_ + bytes);
  if (pack_.Info().size > end) {
    pack_.Truncate(end);
    pack_.Sync();
  }
  std::vector<Span> live;
  for (const core::PackEntry& entry : durable_)
    if (entry.size > 0)
      live.push_back({static_cast<uint64_t>(entry.offset), static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size)});
  std::sort(live.begin(), live.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
  // Counts each referenced byte once even where entries share data. Spans are sorted by start, and
  // reach is the end of what was counted: 100 to 200 followed by 150 to 250 adds 100 and then 50.
  uint64_t referenced = core::kHeaderBytes + bytes, reach = 0;
  for (const Span& span : live) {
    const uint64_t from = std::max(span.start, reach);
    if (span.end > from) referenced += span.end - from;
    reach = std::max(reach, span.end);
  }
  // A pack with at most a quarter of dead bytes is left alone. Of 1000 bytes, 800 referenced gives
  // 200 * 4 = 800 and no copy; 700 referenced gives 1200 and a compact copy.
  if ((end - referenced) * 4 <= end) return;
  // A pack moved away while mounted: whatever now has its name is not ours
  // to replace.
  if (pack_.Files().NameLeadsTo(pack_.Name(), pack_.Descriptor()) != 0) {
    say_(paklib::ShownName(pack_.Name()) + ": not compacted: that name no longer leads to the mounted pack");
    return;
  }
  // As rebuild does it: a compact copy takes the pack's name in one step.
  // This process holds the pack's lock, which keeps others off until then.
  std::vector<core::PackEntry> records = durable_;
  SayingReporter reporter(say_);
  try {
    paklib::WriteCompactCopy(pack_.Files(), pack_.Name(), pack_, records, reporter, true);
  } catch (const Failure& failure) {
    // Every change is in the pack already; only its dead bytes stay.
    say_(std::string(failure.what()) + "; not compacted: the pack holds every change (jox-pak rebuild compacts it)");
  }
}

// Free space is the smaller of what the format and the host's file system still allow. Gaps
// between data are not counted, so the figure may be lower than what the pack could take.
SpaceFigures MountedPack::Space() {
  SpaceFigures figures;
  figures.capacity = core::kFieldLimit;
  const uint64_t end = std::max(DataEnd(nullptr), directoryAt_ + DirectoryBytes(durable_.size()));
  // Sets aside a directory with one more record, as a new file needs one. The comparison comes
  // first because the subtraction is unsigned and would wrap.
  const uint64_t format = end + DirectoryBytes(durable_.size() + 1) < core::kFieldLimit
                              ? core::kFieldLimit - end - DirectoryBytes(durable_.size() + 1)
                              : 0;
  struct statvfs host {};
  uint64_t hostFree = format;
  // If the host gives no figure, the format's limit alone counts.
  if (::fstatvfs(pack_.Descriptor(), &host) == 0) hostFree = uint64_t{host.f_bavail} * host.f_frsize;
  figures.free = readOnly_ ? 0 : std::min(format, hostFree);
  // Counts the records of the committed directory, hidden entries included.
  figures.entries = durable_.size();
  return figures;
}

}  // namespace pack_mount
