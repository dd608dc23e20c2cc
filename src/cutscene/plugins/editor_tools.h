#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/editing/gizmos_helper.h"

namespace quorvel::cinema::plugins {

/// The debug overlay's scoped colour and matrix, as the editor's drawing has them.
using quorvel::GizmosColor;
using GizmosMatrix = GizmosMatrix4x4;

/// A list of paths as folders (`Switch`) and files (`Item`).
struct TreeNode {
  enum class TreeNodeType { Item, Switch };

  /// An open tree of the paths that begin with `title` and a slash.
  static std::unique_ptr<TreeNode> GenerateFileTree(const std::string& title, std::vector<std::string> paths);
  static std::unique_ptr<TreeNode> GenerateFileNode(const std::string& parentFullPath, const std::string& path,
                                                    std::vector<std::string>& paths);
  static void OpenAllNode(TreeNode& node);

  void InsertNode(std::unique_ptr<TreeNode> node);
  /// Its name after those of its folders, which are in lower case and leave out the root. Worked out on each call, not
  /// kept, so that a node renamed or moved after a first call gives its present name.
  std::string FullName() const;

  std::string name;
  TreeNodeType nodeType = TreeNodeType::Item;
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
  bool isOpen = false;
};

}  // namespace quorvel::cinema::plugins
