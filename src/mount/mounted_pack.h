// A pack as the mount sees it: the tree of names, the bytes of each file,
// and the commits that make the pack file say what the tree holds.
//
// The pack file changes as an in-place change does. A file's new bytes go
// into bytes of the pack that nothing references (behind the live data:
// the room between the data and the directory, else behind the directory),
// so nothing is written twice and a kill leaves them unreferenced. A commit
// writes the directory behind every entry's data and clear of the present
// directory, makes everything durable and switches the header in one
// write (CommitDirectory). A byte the present directory references is
// never written: a change to such a file first copies it elsewhere.
//
// Every operation returns 0 or an errno value for the caller of the file
// system; failures of the pack file leave the pack as the last commit made
// it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/pack_format.h"
#include "paklib/open_file.h"
#include "mount/name_tree.h"

namespace pack_mount {

// Lines for standard error: entries not shown, refused calls.
using Say = std::function<void(const std::string&)>;

struct SpaceFigures {
  uint64_t capacity = 0;  // what the format addresses
  uint64_t free = 0;      // what may still be written
  uint64_t entries = 0;
};

class MountedPack {
 public:
  // Reads `pack` (open for writing unless `readOnly`, and locked by the
  // caller as fits) and builds the tree. Entries it cannot show as paths
  // are named through `say` once and kept as they are. A pack whose
  // entries' data lies outside it, or over its header, is mounted read
  // only, and `say` tells why. Fails as ReadPack does.
  MountedPack(paklib::OpenFile pack, bool readOnly, Say say);

  bool ReadOnly() const { return readOnly_; }
  NameTree& Tree() { return tree_; }
  int Descriptor() const { return pack_.Descriptor(); }

  int Lookup(NodeId parent, const std::string& name, NodeId& found);
  int Create(NodeId parent, const std::string& name, NodeId& made);
  int MakeFolder(NodeId parent, const std::string& name, NodeId& made);
  int Unlink(NodeId parent, const std::string& name);
  int RemoveFolder(NodeId parent, const std::string& name);
  // Over an existing file unless `noReplace`; a folder only over an empty
  // folder.
  int Rename(NodeId from, const std::string& name, NodeId to, const std::string& newName, bool noReplace);

  // An open of a file for reading or writing, emptied when `truncate`.
  int Open(NodeId id, bool write, bool truncate);
  // The last close of a file: commits it if it changed.
  void Release(NodeId id);
  // The kernel knows a node by one more lookup, or forgets `count` of them:
  // a removed file's bytes stay as long as anything may still read them.
  void Hold(NodeId id);
  void Forget(NodeId id, uint64_t count);
  // Where bytes [offset, offset + count) of a file lie in the pack file,
  // cut at the file's end.
  int ReadPlace(NodeId id, uint64_t offset, size_t count, uint64_t& at, size_t& length);
  int Write(NodeId id, const void* bytes, size_t count, uint64_t offset);
  int Resize(NodeId id, uint64_t size);
  // Commits a changed file (close, fsync); nothing for an unchanged one.
  int Flush(NodeId id);

  // At the end of the mount: commits every file, cuts the pack behind its
  // directory, and compacts it (as an in-place rebuild does) when
  // unreferenced bytes exceed a quarter of it (a compaction that fails is
  // said, and leaves the pack as it is). Fails (Failure) as the pack's
  // writes do; the pack is then the last commit's.
  void Finish();

  SpaceFigures Space();

 private:
  struct Span {
    uint64_t start;
    uint64_t end;
  };

  void Build(Say& say);
  // What must stay: the header, every byte the present directory
  // references, each file's own bytes; the directory itself when asked.
  std::vector<Span> Used(const Node* except, bool withDirectory);
  uint64_t DataEnd(const Node* except);
  bool IsFree(uint64_t start, uint64_t end, const Node* except);
  // Where a file's bytes go when they must move: `need` bytes, at least.
  uint64_t Place(const Node& node, uint64_t need, uint64_t& room);
  // Makes room for bytes up to `end` of the file, where no byte the pack
  // references is written; keeps the bytes it holds.
  void Prepare(Node& node, uint64_t start, uint64_t end);
  void WriteZeros(const Node& node, uint64_t from, uint64_t to);
  // `publish`: the changed file whose bytes go in (nullptr: none but the
  // unchanged; `all`: every file's present bytes).
  void Commit(const Node* publish, bool all);
  void Place(std::vector<core::PackEntry>& records);
  // Fails (EIO, said) once the pack no longer starts with a header this
  // mount wrote: another program wrote it despite the lock, and what this
  // mount would write could only land among that program's bytes.
  void RequireOwnPack();
  int Guarded(const std::function<void()>& work);
  // `replacing`: the name is a shown file's, which the call takes over.
  int NewName(const Node& parent, const std::string& name, NameField& field, bool replacing);
  // A new file or folder `name` in the folder `parent`, once the mount is
  // writable and the name is free and one a pack may hold; else an errno.
  int AddNew(NodeId parent, const std::string& name, bool folder, Node*& added);
  // Unlinks a file or an empty folder and commits; a failed commit links
  // it back.
  int Removed(Node& node);
  Node* LiveFile(NodeId id);
  // EFBIG, said.
  int TooLarge(Node& node);

  paklib::OpenFile pack_;
  bool readOnly_;
  Say say_;
  NameTree tree_;
  std::vector<core::PackEntry> durable_;                   // the present directory
  uint64_t directoryAt_ = 0;
  std::vector<std::pair<uint64_t, core::PackEntry>> hidden_;  // by directory order
  uint64_t nextOrder_ = 0;
  std::vector<Span> reserved_;  // directories whose commit failed midway
  std::vector<std::pair<uint64_t, uint64_t>> triedHeaders_;  // their offsets and bytes, since the last commit
  bool replaced_ = false;
  bool changedPack_ = false;
};

}  // namespace pack_mount
