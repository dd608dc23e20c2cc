/*
 * Turns a flat list of slash-separated paths into a tree of folders and files for the editor.
 * Folders are built recursively, and each node is owned by its parent.
 */
#include "cutscene/plugins/editor_tools.h"

#include "engine/base/ordered_map.h"
#include "engine/base/text/text.h"

namespace quorvel::cinema::plugins {

std::unique_ptr<TreeNode> TreeNode::GenerateFileTree(const std::string& title, std::vector<std::string> paths) {
  std::unique_ptr<TreeNode> root = GenerateFileNode("", title + "/", paths);
  OpenAllNode(*root);
  return root;
}

// For "Art/" and the entry "Art/a/x", the rest "a/x" makes folder "a", whose own call finds "x"
// and makes a leaf.
std::unique_ptr<TreeNode> TreeNode::GenerateFileNode(const std::string& parentFullPath, const std::string& path,
                                                     std::vector<std::string>& paths) {
  auto node = std::make_unique<TreeNode>();
  node->name = path.substr(0, path.find('/'));
  if (node->name == path) {
    if (const auto listed = std::ranges::find(paths, path); listed != paths.end()) paths.erase(listed);
    return node;
  }

  node->nodeType = TreeNodeType::Switch;
  const std::string fullPath = parentFullPath + node->name + "/";
  StringSet folders;
  // Walks a copy, because the nested calls may erase from `paths`.
  for (const std::string& entry : std::vector(paths)) {
    if (entry.size() <= fullPath.size() || !text::StartsWithIgnoreCase(entry, fullPath)) continue;
    const std::string rest = entry.substr(fullPath.size());
    const size_t slash = rest.find('/');
    // A folder is entered once, however many entries lie below it.
    if (slash == rest.npos || folders.Add(rest.substr(0, slash)))
      node->InsertNode(GenerateFileNode(fullPath, rest, paths));
  }
  return node;
}

void TreeNode::OpenAllNode(TreeNode& node) {
  node.isOpen = true;
  for (const auto& child : node.children) OpenAllNode(*child);
}

void TreeNode::InsertNode(std::unique_ptr<TreeNode> node) {
  node->parent = this;
  children.push_back(std::move(node));
}

// The root's name is left out and folders are lower-cased: "Box" in "Props" under the root gives
// "props/Box".
std::string TreeNode::FullName() const {
  std::string fullName = name;
  for (const TreeNode* folder = parent; folder && folder->parent; folder = folder->parent) {
    fullName = text::ToLower(folder->name) + "/" + fullName;
  }
  return fullName;
}

}  // namespace quorvel::cinema::plugins
