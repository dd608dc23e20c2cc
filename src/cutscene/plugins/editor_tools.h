#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/gizmos.h"

namespace quorvel::cinema::plugins {

/// Sets the debug overlay's colour, and at the end of its scope puts back the one that it found.
class [[nodiscard]] GizmosColor {
 public:
  explicit GizmosColor(const Color& color) { Gizmos::SetCurrentColor(color); }
  GizmosColor(const GizmosColor&) = delete;
  ~GizmosColor() { Gizmos::SetCurrentColor(_oldColor); }

 private:
  const Color _oldColor = Gizmos::CurrentColor();
};

/// Sets the debug overlay's matrix, and at the end of its scope puts back the one that it found.
class [[nodiscard]] GizmosMatrix {
 public:
  explicit GizmosMatrix(const Mat4& matrix) { Gizmos::SetCurrentMatrix(matrix); }
  GizmosMatrix(const GizmosMatrix&) = delete;
  ~GizmosMatrix() { Gizmos::SetCurrentMatrix(_oldMatrix); }

 private:
  const Mat4 _oldMatrix = Gizmos::CurrentMatrix();
};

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
