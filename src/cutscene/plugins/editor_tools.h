#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gizmos.h"

namespace quorvel::cinema::plugins {

/// Sets a value of the debug overlay, and at the end of its scope puts back the one that it found.
template <class T, auto kGet, auto kSet>
class [[nodiscard]] GizmosGuard {
 public:
  explicit GizmosGuard(const T& value) { kSet(value); }
  GizmosGuard(const GizmosGuard&) = delete;
  ~GizmosGuard() { kSet(_old); }

 private:
  T _old = kGet();
};

using GizmosColor = GizmosGuard<Color, &Gizmos::CurrentColor, &Gizmos::SetCurrentColor>;
using GizmosMatrix = GizmosGuard<Mat4, &Gizmos::CurrentMatrix, &Gizmos::SetCurrentMatrix>;

/// A list of paths as folders (`Switch`) and files (`Item`).
struct TreeNode {
  enum class TreeNodeType { Item, Switch };

  /// An open tree of the paths that begin with `title` and a slash.
  static std::unique_ptr<TreeNode> GenerateFileTree(const std::string& title, std::vector<std::string> paths);
  static std::unique_ptr<TreeNode> GenerateFileNode(const std::string& parentFullPath, const std::string& path,
                                                    std::vector<std::string>& paths);
  static void OpenAllNode(TreeNode& node);

  void InsertNode(std::unique_ptr<TreeNode> node);
  /// Its name after those of its folders, which are in lower case and leave out the root.
  std::string FullName() const;

  std::string name;
  TreeNodeType nodeType = TreeNodeType::Item;
  TreeNode* parent = nullptr;
  std::vector<std::unique_ptr<TreeNode>> children;
  bool isOpen = false;
};

}  // namespace quorvel::cinema::plugins
