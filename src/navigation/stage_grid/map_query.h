#pragma once

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "foundation/containers/min_heap.h"

namespace quorvel::nav {

/// What a search knows of one place of a map.
class INode : public Object {
 public:
  virtual float H() const = 0;
  virtual void H(float h) = 0;
  virtual float G() const = 0;
  virtual void G(float g) = 0;
  virtual int Index() const = 0;
  virtual void Index(int index) = 0;
  /// The way back to the start; it lives as long as the map.
  virtual INode* Parent() const = 0;
  virtual void Parent(INode* parent) = 0;
  virtual int CompareTo(const INode& other) const = 0;
};

/// The edge that led to a neighbour; some maps have none.
class IEdge {
 public:
  virtual ~IEdge() = default;
};

struct AdjacentData {
  INode* node = nullptr;
  const IEdge* edge = nullptr;
};

class IAdjacentEnumerator {
 public:
  virtual ~IAdjacentEnumerator() = default;
  virtual bool MoveNext() = 0;
  virtual AdjacentData Current() const = 0;
  virtual void Reset() = 0;
  /// Of the step to the current neighbour.
  virtual float LastMoveCost() const = 0;
};

class IMap {
 public:
  virtual ~IMap() = default;
  /// None ends the search without a path.
  virtual std::unique_ptr<IAdjacentEnumerator> GetEnumerator(INode& node) = 0;
  /// The estimate between two nodes.
  virtual float GetCost(const INode& from, const INode& to, const IEdge* edge) = 0;
};

struct INodeImpl {
  static float f(const INode& node) { return node.G() + node.H(); }
};

class NodeBase : public INode {
 public:
  float H() const override { return _h; }
  void H(float h) override { _h = h; }
  float G() const override { return _g; }
  void G(float g) override { _g = g; }
  INode* Parent() const override { return _parent; }
  void Parent(INode* parent) override { _parent = parent; }
  /// By the total estimate.
  int CompareTo(const INode& other) const override {
    const float a = INodeImpl::f(*this), b = INodeImpl::f(other);
    return a < b ? -1 : a > b ? 1 : 0;
  }

 private:
  float _h = 0;
  float _g = 0;
  INode* _parent = nullptr;
};

/// The open nodes, smallest estimate on top; an equal node stays below the one it meets.
class OpenList {
 public:
  void Add(INode* node) {
    _open.insert(node);
    heap.Add(node);
  }
  INode* PopMinimum() {
    INode* node = heap.PopMin();
    _open.erase(node);
    return node;
  }
  /// The same answer as looking through the heap, by a set of what it holds.
  bool Contains(INode* node) const { return _open.contains(node); }
  void OnModify(INode* node) { heap.OnModify(node); }
  bool Empty() const { return heap.IsEmpty(); }
  void Clear() {
    heap.Clear();
    _open.clear();
  }

 private:
  struct ByEstimate {
    bool operator()(const INode* a, const INode* b) const { return a->CompareTo(*b) < 0; }
  };

 public:
  MinHeap<INode*, ByEstimate> heap;

 private:
  std::unordered_set<INode*> _open;
};

/// The dictionary of the closed list.
template <class Key, class Value>
using HashMap = std::unordered_map<Key, Value>;

class CloseList {
 public:
  void Add(int index, INode* node) { _container.emplace(index, node); }
  void Remove(const INode& node) { _container.erase(node.Index()); }
  bool Contains(const INode* node) const {
    return std::ranges::any_of(_container, [&](const auto& entry) { return entry.second == node; });
  }
  bool ContainsKey(int index) const { return _container.contains(index); }
  void Clear() { _container.clear(); }

 private:
  HashMap<int, INode*> _container;
};

/// Kept in ascending order; an item goes after those equal to it.
template <class T, class Less = std::less<T>>
class MinimumPriorityQueue {
 public:
  void Enqueue(T item) {
    _data.insert(std::ranges::find_if(_data, [&](const T& other) { return Less()(item, other); }), std::move(item));
  }
  /// Throws when empty.
  const T& GetTop() const { return At(_data, 0); }
  /// Removes the item, and a second one equal to it when it was on top.
  void Dequeue(const T& item) {
    const bool wasTop = !_data.empty() && _data.front() == item;
    if (const auto found = std::ranges::find(_data, item); found != _data.end()) _data.erase(found);
    if (const auto again = std::ranges::find(_data, item); wasTop && again != _data.end()) _data.erase(again);
  }
  bool Contains(const T& item) const { return std::ranges::find(_data, item) != _data.end(); }
  bool Empty() const { return _data.empty(); }
  void Clear() { _data.clear(); }

 private:
  std::vector<T> _data;
};

/// One A* search over one map, which stops when the end is taken, the open nodes run out or the time is up.
class MapQuery {
 public:
  explicit MapQuery(IMap& map) : _map(&map) {}

  /// `path` runs from the end back to the start. The time limit is in milliseconds of real time; +inf never ends.
  bool GetPath(INode& start, INode& end, std::vector<INode*>& path, float timeLimit);
  void Clear();
  /// Does nothing, as there is nothing to turn a path into here.
  void StringPath(const std::vector<INode*>&, std::vector<Vec3>&) {}

  const std::vector<INode*>& NodeList() const { return _nodeList; }
  bool Completion() const { return _compeletion; }
  bool Arrive() const { return _arrive; }
  INode* Current() const { return _cur; }

 private:
  OpenList _openList;
  CloseList _closeList;
  IMap* _map;
  std::vector<INode*> _nodeList;
  bool _compeletion = false;
  bool _arrive = false;
  INode* _cur = nullptr;
};

}  // namespace quorvel::nav
