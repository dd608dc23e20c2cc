/*
 * Builds a tree of path segments and flattens it into index-based tables that can be saved, loaded
 * and searched. The `TrieTreeRT` constructor numbers the tree's nodes in pre-order and passes them
 * to `AddNode`, as both loaders do with the nodes they read. A node's position is its index, so
 * nodes must be added in index order. The loaders run `Validate` before they return a trie,
 * because `GetIndex` and `GetPath` follow the stored indexes unchecked.
 */
#include "resources/mapping/trie_tree.h"

#include <algorithm>

#include "engine/base/log.h"
#include "resources/mapping/line_reader.h"

namespace quorvel {
namespace {

/// Takes the first segment, and the slash after it, off `path`.
std::string_view TakeSegment(std::string_view& path) {
  const std::string_view segment = path.substr(0, path.find('/'));
  // The last segment has no slash after it, and `remove_prefix` past the end is undefined, hence
  // the minimum. From "ab/c" this takes "ab" and leaves "c"; the next call removes min(2, 1) = 1
  // and leaves nothing.
  path.remove_prefix(std::min(segment.size() + 1, path.size()));
  return segment;
}

}  // namespace

void TrieTree::AddPath(std::string_view path) {
  for (TrieTreeNode* node = _root.get(); !path.empty();) {
    const std::string_view segment = TakeSegment(path);
    if (!node->nextByContent.contains(segment)) {
      TrieTreeNode& child = *node->next.emplace_back(std::make_unique<TrieTreeNode>());
      child.pre = node;
      child.content = segment;
      // The key views the child's own `content`, since the characters of `segment` belong to the
      // caller. The node sits behind a `unique_ptr` and stays put when `next` grows; its `content`
      // must not change once it is a key.
      node->nextByContent.emplace(child.content, &child);
    }
    node = node->nextByContent.at(segment);
  }
}

std::vector<const TrieTreeNode*> TrieTree::GetAllNodes() const {
  std::vector<const TrieTreeNode*> list;
  GetChildrenNodes(Root(), list);
  return list;
}

void TrieTree::GetChildrenNodes(const TrieTreeNode& parent, std::vector<const TrieTreeNode*>& list) {
  list.push_back(&parent);
  for (const auto& child : parent.next) GetChildrenNodes(*child, list);
}

void TrieTree::DebugInfo() const {
  std::string lines;
  for (int position = 0; const TrieTreeNode* node : GetAllNodes()) {
    AppendLines(lines, fmt::format("--------------{}-----------------", position++), node->content);
    for (const auto& child : node->next) AppendLines(lines, "\t" + child->content);
  }
  Log::Write(LogKind::Info, lines);
}

TrieTreeRT::TrieTreeRT(const TrieTree& tree) {
  const std::vector<const TrieTreeNode*> nodes = tree.GetAllNodes();
  // The root's `pre` is null, so this entry gives it the -1 by which `AddNode` knows a root.
  std::unordered_map<const TrieTreeNode*, int32_t> indexOfNode = {{nullptr, -1}};
  for (int32_t index = 0; const TrieTreeNode* node : nodes) indexOfNode.emplace(node, index++);

  std::unordered_map<std::string_view, int32_t> indexOfText;
  std::vector<int32_t> next;
  for (const TrieTreeNode* node : nodes) {
    // The size before the push is the index that a new text will get. The paths "a/b" and "b/a"
    // make five nodes but three texts: "", "a" and "b".
    const auto [content, isNew] = indexOfText.try_emplace(node->content, _contents.size());
    if (isNew) _contents.push_back(node->content);
    next.clear();
    for (const auto& child : node->next) next.push_back(indexOfNode.at(child.get()));
    AddNode(indexOfNode.at(node->pre), content->second, next);
  }
}

void TrieTreeRT::AddNode(int32_t pre, int32_t content, std::span<const int32_t> next) {
  if (pre == -1) _root_index = static_cast<int32_t>(_data.size());
  // `firstNext` is the length of `_next` before this node's children go in, so the push must
  // precede the insert. For "a/b" and "b/a", `_next` ends as 1, 3, 2, 4; node 3, the upper "b",
  // owns the one entry at position 3, which is node 4.
  _data.push_back({pre, content, static_cast<int32_t>(_next.size()), static_cast<int32_t>(next.size())});
  _next.insert(_next.end(), next.begin(), next.end());
}

std::span<const int32_t> TrieTreeRT::Next(const TrieTreeNodeRT& node) const {
  return std::span(_next).subspan(node.firstNext, node.nextCount);
}

void TrieTreeRT::Validate() const {
  // Bounds are checked first because the walks below index `_data` by `pre`. The unsigned casts
  // make a negative index fail like one that is too large.
  const auto isWhole = [&](const TrieTreeNodeRT& node) {
    return (node.pre == -1 || HasNode(node.pre)) && static_cast<uint32_t>(node.content) < _contents.size();
  };
  if (!std::ranges::all_of(_data, isWhole) || !std::ranges::all_of(_next, [&](int32_t at) { return HasNode(at); })) {
    Fail<FormatFailure>("A trie points outside its tables");
  }
  // Each walk upwards ends at a root or on the trail of an earlier walk; meeting its own trail is a loop.
  std::vector<int32_t> firstWalk(_data.size(), -1);
  for (int32_t start = 0; HasNode(start); ++start) {
    int32_t at = start;
    // A node is marked only once, so all the walks together take linear time. With two nodes that
    // are each other's parent, the walk from 0 marks 0 and 1, returns to 0 and meets its own mark.
    for (; at != -1 && firstWalk[at] == -1; at = _data[at].pre) firstWalk[at] = start;
    if (at != -1 && firstWalk[at] == start) Fail<FormatFailure>("A trie's parent links loop");
  }
}

TrieTreeRT TrieTreeRT::FromBytes(ByteView bytes) {
  TrieTreeRT trie;
  ByteReader reader(bytes);
  trie._contents.resize(reader.CheckCount(ReadInt(reader), 4));
  for (std::string& content : trie._contents) content = ReadString(reader);
  const int nodeCount = reader.CheckCount(ReadInt(reader), 12);
  trie._data.reserve(nodeCount);
  trie._next.reserve(nodeCount);
  std::vector<int32_t> next;
  for (int index = 0; index < nodeCount; ++index) {
    const int32_t pre = ReadInt(reader);
    const int32_t content = ReadInt(reader);
    next.resize(reader.CheckCount(ReadInt(reader), 4));
    for (int32_t& child : next) child = ReadInt(reader);
    trie.AddNode(pre, content, next);
  }
  trie.Validate();
  return trie;
}

std::optional<TrieTreeRT> TrieTreeRT::FromFileByte(const std::string& path) {
  if (!files::IsFile(path)) return std::nullopt;
  return FromBytes(files::Read(path));
}

void TrieTreeRT::ToFileByte(const std::string& path) const {
  ByteWriter writer;
  WriteInt(writer, static_cast<int32_t>(_contents.size()));
  for (const std::string& content : _contents) WriteString(writer, content);
  WriteInt(writer, static_cast<int32_t>(_data.size()));
  // `firstNext` and the root's index are not stored, as `AddNode` derives them again from the
  // nodes in order.
  for (const TrieTreeNodeRT& node : _data) {
    for (const int32_t value : {node.pre, node.content, node.nextCount}) WriteInt(writer, value);
    for (const int32_t child : Next(node)) WriteInt(writer, child);
  }
  files::Write(path, writer.Data());
}

std::optional<TrieTreeRT> TrieTreeRT::FromFile(const std::string& path) {
  if (!files::IsFile(path)) return std::nullopt;
  TrieTreeRT trie;
  LineReader lines(path);
  const int32_t textCount = lines.AtEnd() ? 0 : lines.Int();
  while (std::ssize(trie._contents) < textCount && !lines.AtEnd()) trie._contents.push_back(lines.Text());
  const std::string countLine = lines.AtEnd() ? std::string() : lines.Text();
  const int32_t nodeCount = countLine.empty() ? 0 : text::Parse<int32_t>(countLine);
  Log::Info("data count:{}toint:{}", countLine, nodeCount);
  for (int index = 0; index < nodeCount && !lines.AtEnd(); ++index) {
    // These reads have statements of their own because C++ does not fix the order in which call
    // arguments are evaluated.
    const int32_t pre = lines.Int();
    const int32_t content = lines.Int();
    trie.AddNode(pre, content, lines.List([&] { return lines.Int(); }));
  }
  trie.Validate();
  return trie;
}

void TrieTreeRT::ToFile(const std::string& path) const {
  std::string lines;
  AppendLines(lines, _contents.size());
  for (const std::string& content : _contents) AppendLines(lines, content);
  AppendLines(lines, _data.size());
  for (const TrieTreeNodeRT& node : _data) {
    AppendLines(lines, node.pre, node.content, node.nextCount);
    for (const int32_t child : Next(node)) AppendLines(lines, child);
  }
  files::WriteText(path, lines);
}

// An empty path gives the root's index, which is -1 in an empty trie. Children are compared one by
// one, so a step's cost grows with the number of children.
int32_t TrieTreeRT::GetIndex(std::string_view path) const {
  int32_t index = _root_index;
  while (index != -1 && !path.empty()) {
    const std::string_view segment = TakeSegment(path);
    const std::span<const int32_t> next = Next(_data[index]);
    const auto child = std::ranges::find_if(next, [&](int32_t at) { return _contents[_data[at].content] == segment; });
    index = child == next.end() ? -1 : *child;
  }
  return index;
}

std::optional<std::string> TrieTreeRT::GetPath(int32_t index) const {
  if (!HasNode(index)) return std::nullopt;
  const auto walkUp = [&](auto visit) {
    for (int32_t at = index; at != _root_index && at != -1; at = _data[at].pre) {
      visit(_contents[_data[at].content], _data[at].nextCount > 0);
    }
  };
  // Measured first, so that the text can be filled in from its end.
  size_t size = 0;
  walkUp([&](const std::string& segment, bool isFolder) { size += segment.size() + isFolder; });
  // The slashes are in place from the start, and the second walk copies only the segments, last
  // one first. For "b/a" the size is 1 + 2 = 3: "a" goes to position 2, then "b" to 0. The root
  // adds nothing, so its own path is empty.
  std::string path(size, '/');
  walkUp([&](const std::string& segment, bool isFolder) {
    size -= segment.size() + isFolder;
    segment.copy(path.data() + size, segment.size());
  });
  return path;
}

std::string TrieTreeRT::GetDataContent(int32_t node_index) const {
  if (!HasNode(node_index)) return {};
  const int32_t content = _data[node_index].content;
  Log::Info("{} data.length={} _data[node_index].content={}", node_index, _data.size(), content);
  return _contents[content];
}

int TrieTreeRT::GetSize() const {
  // The trie of "a/b" and "b/a" has 5 nodes, 4 child links and 3 texts with 2 characters in all:
  // 60 + 16 + 64 + 4 = 144.
  size_t size = 12 * _data.size() + 4 * _next.size() + 8 * (_contents.size() + _data.size());
  for (const std::string& content : _contents) size += 2 * text::Utf16Length(content);
  return static_cast<int>(size);
}

void TrieTreeRT::DebugInfo() const {
  Log::Info("size:{}k", text::ToString(static_cast<float>(GetSize()) / 1024));
  Log::Info("----------- _contents {}------------------", _contents.size());
  Log::Info("------------ _nodes index {}--------------------", _data.size());
}

}  // namespace quorvel
