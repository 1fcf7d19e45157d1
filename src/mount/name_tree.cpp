/*
 * Keeps every node in one vector at index id - 1, so an id resolves without a search, and nothing
 * here erases a node, so no id is reused. Folders refer to children by id and nodes to their
 * parent by id; linking, unlinking and moving edit only those references. A name already taken in
 * a folder would be silently overwritten, so callers check first.
 */
#include "mount/name_tree.h"

#include <algorithm>

namespace pack_mount {

NameTree::NameTree() {
  auto root = std::make_unique<Node>();
  root->id = kRootNode;
  root->parent = kRootNode;
  root->folder = true;
  nodes_.push_back(std::move(root));
}

Node* NameTree::Find(NodeId id) {
  if (id == 0 || id > nodes_.size()) return nullptr;
  return nodes_[id - 1].get();
}

Node* NameTree::Child(const Node& folder, const std::string& name) {
  const auto found = folder.children.find(name);
  return found == folder.children.end() ? nullptr : Find(found->second);
}

Node& NameTree::Add(NodeId parent, const std::string& name, bool folder) {
  auto node = std::make_unique<Node>();
  node->id = nodes_.size() + 1;
  node->parent = parent;
  node->name = name;
  node->folder = folder;
  Node& added = *node;
  // The node itself stays put on the heap, so `added` outlives this move and later growth of the
  // vector.
  nodes_.push_back(std::move(node));
  Get(parent).children[name] = added.id;
  return added;
}

void NameTree::Unlink(Node& node) {
  // The node keeps its parent and name, from which Relink restores this entry.
  Get(node.parent).children.erase(node.name);
  node.linked = false;
}

void NameTree::Relink(Node& node) {
  Get(node.parent).children[node.name] = node.id;
  node.linked = true;
}

void NameTree::Move(Node& node, NodeId parent, const std::string& name) {
  // The old name is the key to erase, so this must precede the renaming.
  Get(node.parent).children.erase(node.name);
  node.parent = parent;
  node.name = name;
  Get(parent).children[name] = node.id;
}

std::vector<std::string> NameTree::Levels(const Node& node) {
  std::vector<std::string> levels;
  // For a/b/c this collects c, b, a before the reversal; the root gives an empty list.
  for (const Node* at = &node; at->id != kRootNode; at = Find(at->parent)) levels.push_back(at->name);
  std::reverse(levels.begin(), levels.end());
  return levels;
}

std::vector<Node*> NameTree::LinkedFiles() {
  std::vector<Node*> files;
  std::vector<const Node*> folders{Find(kRootNode)};
  while (!folders.empty()) {
    const Node* folder = folders.back();
    folders.pop_back();
    for (const auto& [name, id] : folder->children) {
      Node* child = Find(id);
      if (child->folder)
        folders.push_back(child);
      else
        files.push_back(child);
    }
  }
  return files;
}

}  // namespace pack_mount
