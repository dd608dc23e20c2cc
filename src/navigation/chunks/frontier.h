#pragma once

#include <algorithm>
#include <vector>

#include "navigation/chunks/directions.h"

namespace quorvel::nav {

/// What a search knows of one cell or layer, which it names by its `key`: its place in the grid's table.
struct SearchNode {
  bool IsClosed() const { return heapPlace == INVALID_ID; }

  uint32_t key;
  /// The cell, or the chunk.
  uint32_t x, z;
  uint32_t parent = INVALID_ID;
  float G = 0;
  float H = 0;
  uint32_t heapPlace = INVALID_ID;
};

/// An open node's rank. Ties are settled by `slot`, its place in a table that reuses the last freed place first;
/// which of several equal paths is found depends on that.
struct OpenEntry {
  float F, G;
  uint32_t slot;
  uint32_t node;
};

/// The open and closed nodes of an A* search, in storage that is kept from one search to the next. The caller keeps a
/// mark with each key, the node that `Open` answered; a mark counts only while its node names the same key, so stale
/// marks need no clearing. `Before(a, b)` says which of two open entries is expanded first.
template <class Before>
class Frontier {
 public:
  using Node = SearchNode;

  /// Forgets the last search.
  void Begin() {
    _nodes.clear();
    _heap.clear();
    _freeSlots.clear();
  }

  bool HasOpen() const { return !_heap.empty(); }
  const Node& operator[](uint32_t node) const { return _nodes[node]; }
  /// The node of a key that this search has met, given the key's mark, or `INVALID_ID`.
  uint32_t Find(uint32_t key, uint32_t mark) const {
    return mark < _nodes.size() && _nodes[mark].key == key ? mark : INVALID_ID;
  }

  /// Opens a key that the search has not met, and answers its mark.
  uint32_t Open(const Node& node) {
    const auto index = static_cast<uint32_t>(_nodes.size());
    _nodes.push_back(node);
    auto slot = static_cast<uint32_t>(_heap.size());
    if (!_freeSlots.empty()) {
      slot = _freeSlots.back();
      _freeSlots.pop_back();
    }
    _heap.emplace_back();
    Raise(_heap.size() - 1, {node.G + node.H, node.G, slot, index});
    return index;
  }

  /// Gives an open node the way over `parent` when that is cheaper.
  void Relax(uint32_t index, uint32_t parent, float g) {
    Node& node = _nodes[index];
    if (!(g < node.G)) return;
    node.G = g;
    node.parent = parent;
    Raise(node.heapPlace, {g + node.H, g, _heap[node.heapPlace].slot, index});
  }

  uint32_t CloseBest() {
    const OpenEntry best = _heap.front();
    const OpenEntry last = _heap.back();
    _heap.pop_back();
    if (!_heap.empty()) Sink(last);
    _freeSlots.push_back(best.slot);
    _nodes[best.node].heapPlace = INVALID_ID;
    return best.node;
  }

  /// `convert(key)` for each node from the start to `last`, and then for `goal`, into `path`.
  template <class Path, class Convert>
  void PathTo(uint32_t last, uint32_t goal, const Convert& convert, Path& path) const {
    path.clear();
    path.push_back(convert(goal, INVALID_ID));
    for (uint32_t node = last; node != INVALID_ID; node = _nodes[node].parent)
      path.push_back(convert(_nodes[node].key, node));
    std::reverse(path.begin(), path.end());
  }

 private:
  void Put(size_t place, const OpenEntry& entry) {
    _heap[place] = entry;
    _nodes[entry.node].heapPlace = static_cast<uint32_t>(place);
  }
  // Four children to a place: a shallower heap, and the children of one place share a cache line.
  static constexpr size_t kArity = 4;

  void Raise(size_t place, OpenEntry entry) {
    for (; place > 0 && Before()(entry, _heap[(place - 1) / kArity]); place = (place - 1) / kArity)
      Put(place, _heap[(place - 1) / kArity]);
    Put(place, entry);
  }
  void Sink(OpenEntry entry) {
    size_t place = 0;
    for (size_t first = 1; first < _heap.size(); first = kArity * place + 1) {
      size_t child = first;
      for (size_t other = first + 1; other < std::min(first + kArity, _heap.size()); ++other) {
        if (Before()(_heap[other], _heap[child])) child = other;
      }
      if (!Before()(_heap[child], entry)) break;
      Put(place, _heap[child]);
      place = child;
    }
    Put(place, entry);
  }

  std::vector<Node> _nodes;
  std::vector<OpenEntry> _heap;
  std::vector<uint32_t> _freeSlots;
};

struct LayerOrder {
  bool operator()(const OpenEntry& a, const OpenEntry& b) const { return a.F != b.F ? a.F < b.F : a.slot > b.slot; }
};

struct CellOrder {
  bool operator()(const OpenEntry& a, const OpenEntry& b) const {
    return a.F != b.F ? a.F < b.F : a.G != b.G ? a.G < b.G : a.slot < b.slot;
  }
};

}  // namespace quorvel::nav
