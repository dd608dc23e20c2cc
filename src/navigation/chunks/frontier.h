#pragma once

#include <algorithm>
#include <bit>
#include <vector>

#include "navigation/chunks/directions.h"

namespace quorvel::nav {

/// What a search knows of one cell or layer, which it names by its `key`: its place in the grid's table.
struct SearchNode {
  uint32_t key;
  /// The cell, or the chunk.
  uint32_t x, z;
  float G = 0;
  float H = 0;
  /// Where its entry stands in the frontier's heap; it counts only while the node is open.
  uint32_t heapPlace = INVALID_ID;
};

/// The node of a layer in the layer search.
struct LayerNode : SearchNode {
  /// The layer it was reached from; `INVALID_ID` for the start.
  uint32_t NavParentID = INVALID_ID;
  /// That layer's key, so that its expansion need not read that layer's node.
  uint32_t parentKey = INVALID_ID;
};

/// The node of a cell in the cell search.
struct CellNode : SearchNode {
  /// The cell it was reached from; `INVALID_ID` for the start.
  uint32_t ParentID = INVALID_ID;
  /// The steps, by pass bit, whose cells the parent's expansion has left closed or no dearer than a step from here
  /// could make them: expanding this cell need not look at them.
  uint8_t knownSteps = 0;
};

/// A set of table entries that the entries themselves hold: those whose `stamp` is the set's.
struct StampSet {
  template <class Entry>
  bool Contains(const Entry& entry) const {
    return entry.stamp == stamp;
  }
  /// Takes the entry out of any other set.
  template <class Entry>
  void Add(Entry& entry) const {
    entry.stamp = stamp;
  }

  uint32_t stamp = 0;
};

/// Empties the open and the closed set of a new search by giving them new stamps, so that no search has to clear what
/// the last one marked; when the numbers run out, every entry starts again from none.
template <class Entry>
void RenewSets(StampSet& open, StampSet& closed, std::vector<Entry>& entries) {
  open.stamp = (closed.stamp | 1) + 1;
  if (open.stamp < 2) {
    for (Entry& entry : entries) entry.stamp = 0;
    open.stamp = 2;
  }
  closed.stamp = open.stamp + 1;
}

/// A float's bits as an unsigned number that sorts as the floats do (-0 just before +0).
constexpr uint32_t SortingBits(float value) {
  const auto bits = std::bit_cast<uint32_t>(value);
  return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

/// An open node's place in the order, F (and G for cells) folded into `rank`. Ties are settled by `slot`, its place
/// in a table that reuses the last freed place first; which of several equal paths is found depends on that.
struct OpenEntry {
  OpenEntry() = default;
  OpenEntry(uint64_t rank, uint32_t slot, uint32_t node) : rank(rank), place(uint64_t{slot} << 32 | node) {}
  uint32_t Slot() const { return static_cast<uint32_t>(place >> 32); }
  uint32_t Node() const { return static_cast<uint32_t>(place); }

  uint64_t rank = 0;
  /// The slot above the node: no two open entries share a slot, so `place` orders them as the slots do.
  uint64_t place = 0;
};

/// The open and closed nodes of an A* search, in storage that is kept from one search to the next. The caller keeps
/// with each key the node that `Open` answered and whether it is open or closed. `Parent` is the node's way back, and
/// `Before(a, b)` says which of two open entries is expanded first.
template <class Node, uint32_t Node::*Parent, class Before>
class Frontier {
 public:
  /// Forgets every node of the last search, open or closed.
  void ResetNav() {
    _nodeCount = 0;
    _heap.clear();
    _freeSlots.clear();
  }

  bool HasOpen() const { return !_heap.empty(); }
  /// The node that `CloseBest` would answer now.
  uint32_t Best() const { return _heap.front().Node(); }
  const Node& operator[](uint32_t node) const { return _nodes[node]; }
  /// Opens a key that the search has not met, and answers its node.
  [[gnu::always_inline]] uint32_t Open(const Node& node) {
    // The node is written in place, field by field: a copy of a whole node just built would wait on its parts.
    const uint32_t index = _nodeCount++;
    if (index == _nodes.size()) Grow();
    _nodes[index] = node;
    auto slot = static_cast<uint32_t>(_heap.size());
    if (!_freeSlots.empty()) {
      slot = _freeSlots.back();
      _freeSlots.pop_back();
    }
    _heap.emplace_back();
    Raise(_heap.size() - 1, {Before::Rank(node.G + node.H, node.G, slot), slot, index});
    return index;
  }

  /// Gives an open node the way over `parent` when that is cheaper, and then hands the node to `taken`.
  template <class Taken>
  void Relax(uint32_t index, uint32_t parent, float g, const Taken& taken) {
    Node& node = _nodes[index];
    if (!(g < node.G)) return;
    node.G = g;
    node.*Parent = parent;
    taken(node);
    const uint32_t slot = _heap[node.heapPlace].Slot();
    Raise(node.heapPlace, {Before::Rank(g + node.H, g, slot), slot, index});
  }
  void Relax(uint32_t index, uint32_t parent, float g) {
    Relax(index, parent, g, [](Node&) {});
  }

  uint32_t CloseBest() {
    const OpenEntry best = _heap.front();
    const OpenEntry last = _heap.back();
    _heap.pop_back();
    if (!_heap.empty()) Sink(last);
    _freeSlots.push_back(best.Slot());
    return best.Node();
  }

  /// `convert(key)` for each node from the start to `last`, and then for `goal`, into `path`.
  template <class Path, class Convert>
  void PathTo(uint32_t last, uint32_t goal, const Convert& convert, Path& path) const {
    path.clear();
    path.push_back(convert(goal, INVALID_ID));
    for (uint32_t node = last; node != INVALID_ID; node = _nodes[node].*Parent)
      path.push_back(convert(_nodes[node].key, node));
    std::reverse(path.begin(), path.end());
  }

 private:
  [[gnu::noinline]] void Grow() { _nodes.resize(std::max<size_t>(64, _nodes.size() * 2)); }

  void Put(size_t place, const OpenEntry& entry) {
    _heap[place] = entry;
    _nodes[entry.Node()].heapPlace = static_cast<uint32_t>(place);
  }
  /// A choice that no branch predictor could guess, which is thus better made without a branch.
  static bool Unforeseen(bool choice) { return __builtin_expect_with_probability(choice, true, 0.5); }
  // Four children to a place: a shallower heap, and the children of one place share a cache line.
  static constexpr size_t kArity = 4;

  void Raise(size_t place, OpenEntry entry) {
    for (; place > 0 && Before()(entry, _heap[(place - 1) / kArity]); place = (place - 1) / kArity)
      Put(place, _heap[(place - 1) / kArity]);
    Put(place, entry);
  }
  void Sink(OpenEntry entry) {
    size_t place = 0;
    const size_t count = _heap.size();
    const OpenEntry* const heap = _heap.data();
    for (size_t first = 1; first < count; first = kArity * place + 1) {
      // The least child, chosen without branches; two pairs first when the place has all four. The choice carries
      // the child's entry along with its place, so that the next level's reads wait on no read of the chosen child.
      size_t child = first;
      OpenEntry least = heap[first];
      if (first + kArity <= count) {
        OpenEntry high = heap[first + 2];
        size_t highChild = first + 2;
        TakeLesser(least, child, heap[first + 1], first + 1);
        TakeLesser(high, highChild, heap[first + 3], first + 3);
        TakeLesser(least, child, high, highChild);
      } else {
        for (size_t other = first + 1; other < count; ++other) {
          if (Before()(heap[other], least)) {
            child = other;
            least = heap[other];
          }
        }
      }
      if (!Before()(least, entry)) break;
      Put(place, least);
      place = child;
    }
    Put(place, entry);
  }
  /// Makes `other` at `otherPlace` the `least` at `place` when it comes first. The compiler would branch on this
  /// choice, which no predictor foresees; on x86-64 it is made by conditional moves after one wide comparison, which
  /// take about half the instructions of masks.
  static void TakeLesser(OpenEntry& least, size_t& place, const OpenEntry& other, size_t otherPlace) {
#if defined(__x86_64__)
    if constexpr (Before::kPlaceCounts) {
      uint64_t borrow;
      // other - least over (rank, place) as one 128-bit number: the carry is set when other comes first.
      asm("cmp %[leastPlace], %[otherPlace]\n\t"
          "mov %[otherRank], %[borrow]\n\t"
          "sbb %[leastRank], %[borrow]\n\t"
          "cmovc %[otherPlace], %[leastPlace]\n\t"
          "cmovc %[otherRank], %[leastRank]\n\t"
          "cmovc %[otherAt], %[at]"
          : [leastPlace] "+r"(least.place), [leastRank] "+r"(least.rank), [at] "+r"(place), [borrow] "=&r"(borrow)
          : [otherPlace] "r"(other.place), [otherRank] "r"(other.rank), [otherAt] "r"(otherPlace)
          : "cc");
    } else {
      asm("cmp %[leastRank], %[otherRank]\n\t"
          "cmovc %[otherPlace], %[leastPlace]\n\t"
          "cmovc %[otherRank], %[leastRank]\n\t"
          "cmovc %[otherAt], %[at]"
          : [leastPlace] "+r"(least.place), [leastRank] "+r"(least.rank), [at] "+r"(place)
          : [otherPlace] "r"(other.place), [otherRank] "r"(other.rank), [otherAt] "r"(otherPlace)
          : "cc");
    }
#else
    const bool take = Unforeseen(Before()(other, least));
    least = Pick(take, other, least);
    place = Pick(take, otherPlace, place);
#endif
  }
  /// `yes ? a : b`, by masks.
  static uint64_t Pick(bool yes, uint64_t a, uint64_t b) { return b ^ ((a ^ b) & (uint64_t{0} - yes)); }
  static OpenEntry Pick(bool yes, const OpenEntry& a, const OpenEntry& b) {
    OpenEntry picked;
    picked.rank = Pick(yes, a.rank, b.rank);
    picked.place = Pick(yes, a.place, b.place);
    return picked;
  }

  /// The first `_nodeCount` are the search's; the rest are kept for the next ones.
  std::vector<Node> _nodes;
  uint32_t _nodeCount = 0;
  std::vector<OpenEntry> _heap;
  std::vector<uint32_t> _freeSlots;
};

/// The least F first, and of equal ones the latest slot.
struct LayerOrder {
  /// Whether `place` settles ties of `rank`.
  static constexpr bool kPlaceCounts = false;
  static uint64_t Rank(float F, float, uint32_t slot) { return uint64_t{SortingBits(F)} << 32 | ~slot; }
  bool operator()(const OpenEntry& a, const OpenEntry& b) const { return a.rank < b.rank; }
};

/// The least F first, then the least G, then the earliest slot.
struct CellOrder {
  static constexpr bool kPlaceCounts = true;
  static uint64_t Rank(float F, float G, uint32_t) { return uint64_t{SortingBits(F)} << 32 | SortingBits(G); }
  bool operator()(const OpenEntry& a, const OpenEntry& b) const { return Whole(a) < Whole(b); }

 private:
  // One comparison, without a branch.
  __extension__ using Wide = unsigned __int128;
  static Wide Whole(const OpenEntry& entry) { return Wide{entry.rank} << 64 | entry.place; }
};

}  // namespace quorvel::nav
