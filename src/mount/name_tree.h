// The folders and files the mount shows, in memory: one node per inode
// number the kernel is given. Nodes live as long as the mount (the kernel
// may still name a removed one); a removed node is only unlinked.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/pack_format.h"
#include "mount/host_names.h"

namespace pack_mount {

using NodeId = uint64_t;
inline constexpr NodeId kRootNode = 1;  // FUSE's root inode number

// Bytes of the pack file.
struct Extent {
  uint64_t offset = 0;
  uint64_t size = 0;
  uint64_t End() const { return offset + size; }
};

struct Node {
  NodeId id = 0;
  NodeId parent = 0;
  std::string name;  // the host level
  bool folder = false;
  bool linked = true;
  std::map<std::string, NodeId> children;  // folders: by host level

  // Files. `live` is what the pack's present directory says of the entry
  // (none for a file made since); `data` is where its bytes are now, inside
  // `room` bytes from data.offset that belong to this file alone (0 while
  // the bytes are the entry's as the pack has it).
  std::optional<Extent> live;
  Extent data;
  uint64_t room = 0;
  bool changed = false;  // bytes differ from `live`
  std::optional<NameField> field;  // the record's own name while its path is unchanged
  uint64_t order = 0;              // place in the pack's directory
  uint64_t held = 0;  // the kernel's lookups of it and opens: while held, its bytes stay

  uint64_t Size() const { return data.size; }
};

class NameTree {
 public:
  NameTree();

  Node* Find(NodeId id);
  Node& Get(NodeId id) { return *Find(id); }
  // The child of a folder by host level, or nullptr.
  Node* Child(const Node& folder, const std::string& name);
  // A new node linked into `parent` (which holds no child of that name).
  Node& Add(NodeId parent, const std::string& name, bool folder);
  // Links a node's name out of its folder; the node stays.
  void Unlink(Node& node);
  // Links an unlinked node back under its name (free there).
  void Relink(Node& node);
  // Moves a linked node to another folder and name (free there).
  void Move(Node& node, NodeId parent, const std::string& name);
  // The host levels from the root down to the node.
  std::vector<std::string> Levels(const Node& node);
  // Every linked file, at any depth below the root.
  std::vector<Node*> LinkedFiles();
  // Every node, linked or not.
  std::vector<std::unique_ptr<Node>>& All() { return nodes_; }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;  // nodes_[id - 1]
};

}  // namespace pack_mount
