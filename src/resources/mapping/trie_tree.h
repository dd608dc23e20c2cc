#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/bytes.h"
#include "resources/mapping/mapping_file_form.h"

namespace quorvel {

/// One segment of a path.
struct TrieTreeNode {
  TrieTreeNode* pre = nullptr;
  std::string content;
  /// In the order they were added.
  std::vector<std::unique_ptr<TrieTreeNode>> next;
  std::unordered_map<std::string_view, TrieTreeNode*> nextByContent;
};

/// A growing tree of "/"-separated paths, for the build to compact into a `TrieTreeRT`.
class TrieTree {
 public:
  const TrieTreeNode& Root() const { return *_root; }

  /// A final "/" adds nothing; a leading or doubled one adds an empty segment.
  void AddPath(std::string_view path);
  /// In pre-order, from the root.
  std::vector<const TrieTreeNode*> GetAllNodes() const;
  static void GetChildrenNodes(const TrieTreeNode& parent, std::vector<const TrieTreeNode*>& list);
  void DebugInfo() const;

 private:
  std::unique_ptr<TrieTreeNode> _root = std::make_unique<TrieTreeNode>();
};

struct TrieTreeNodeRT {
  /// The parent's index; -1 for the root.
  int32_t pre = -1;
  /// The index of the segment's text.
  int32_t content = 0;
  /// The children's indexes, as a stretch of the trie's one list of them.
  int32_t firstNext = 0;
  int32_t nextCount = 0;
};

/// The compact, read-only trie: each distinct segment is kept once, and a path is known by its last node's index. Its
/// binary form is written and read with the pieces of `MappingFileForm`.
class TrieTreeRT : public MappingFileForm {
 public:
  TrieTreeRT() = default;
  explicit TrieTreeRT(const TrieTree& tree);

  /// None when there is no file. A file that is short, points outside its tables or has a loop throws.
  static std::optional<TrieTreeRT> FromFileByte(const std::string& path);
  /// Like `FromFileByte`, but a file that ends before its counts of texts or nodes are met is read as far as it goes;
  /// one that ends inside a node throws.
  static std::optional<TrieTreeRT> FromFile(const std::string& path);
  static TrieTreeRT FromBytes(ByteView bytes);
  /// The binary form stores "?" for any character outside ASCII.
  void ToFileByte(const std::string& path) const;
  void ToFile(const std::string& path) const;

  /// The path's node, or -1. Allocates nothing.
  int32_t GetIndex(std::string_view path) const;
  /// None for an index outside the trie. The path of a node with children ends in "/".
  std::optional<std::string> GetPath(int32_t index) const;
  /// The node's own segment; empty for an index outside the trie.
  std::string GetDataContent(int32_t node_index) const;
  /// An estimate of the memory, in bytes.
  int GetSize() const;
  void DebugInfo() const;

 private:
  bool HasNode(int32_t index) const { return static_cast<uint32_t>(index) < _data.size(); }
  std::span<const int32_t> Next(const TrieTreeNodeRT& node) const;
  void AddNode(int32_t pre, int32_t content, std::span<const int32_t> next);
  void Validate() const;

  std::vector<TrieTreeNodeRT> _data;
  std::vector<int32_t> _next;
  std::vector<std::string> _contents;
  int32_t _root_index = -1;
};

}  // namespace quorvel
