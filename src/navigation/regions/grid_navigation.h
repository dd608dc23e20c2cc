#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/base/lifetime/event.h"
#include "engine/base/lifetime/ref.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"

// A search over rectangles of cells instead of single cells, on a worker thread. Nothing in the game starts one; a tool
// that fills a stage's regions can.

namespace quorvel {
class SceneData;
}

namespace quorvel::nav::regions {

struct Point {
  uint16_t x = 0, z = 0;
};

/// Where a way leaves one region and enters the next.
struct GridLink {
  Point linkFrom, linkTo;
};

struct GridNode;

struct NeighborNode {
  explicit NeighborNode(GridNode* node) : gridNode(node) {}
  bool IsLink() const { return linkInfo.has_value(); }

  std::optional<GridLink> linkInfo;
  GridNode* gridNode;
};

/// A rectangle of cells with one cost and height, and the ids of the regions beside it.
struct GridNode : Object {
  enum ESide { NONE = 0, SIDE_X_NEG = 1, SIDE_X = 2, SIDE_Z_NEG = 4, SIDE_Z = 8 };

  GridNode() = default;
  GridNode(int id, uint16_t x, uint16_t z, uint8_t xCount, uint8_t zCount, uint8_t cost, uint8_t height)
      : id(id), x(x), z(z), xCount(xCount), zCount(zCount), cost(cost), height(height) {}

  uint16_t xMin() const { return x; }
  uint16_t zMin() const { return z; }
  uint16_t xMax() const { return static_cast<uint16_t>(x + xCount - 1); }
  uint16_t zMax() const { return static_cast<uint16_t>(z + zCount - 1); }
  int NeighborCount() const { return neighbors ? static_cast<int>(neighbors->size()) : 0; }

  static bool IsIn(int x, int z, const GridNode& region);
  /// Which side of `main` touches `other`, and the first and last cell of `main` along it.
  static ESide GetGridSide(const GridNode& main, const GridNode& other, Point& pMin, Point& pMax);
  /// The octile distance times the cost; a tiny amount for none.
  static float Cost(int dx, int dz, float cost);
  static float Cost(Point a, Point b, float cost) { return Cost(a.x - b.x, a.z - b.z, cost); }
  /// Across `a` from the cell `in` to `b`.
  static float Cost(Point in, const GridNode& a, const GridNode& b);
  /// Across `b` from `a` to `c`.
  static float Cost(const GridNode& a, const GridNode& b, const GridNode& c);
  static const GridLink* GetGridLink(const GridNode* from, const GridNode* to);

  int id = 0;
  uint16_t x = 0, z = 0;
  uint8_t xCount = 0, zCount = 0;
  uint8_t cost = 0;
  uint8_t height = 0;
  std::vector<int> neighborIDs;
  /// Filled by a host that links regions; nothing here does.
  std::optional<std::vector<NeighborNode>> neighbors;
};

class PathNode {
 public:
  PathNode() = default;
  explicit PathNode(GridNode* node) : gridNode(node) {}

  int ID() const { return gridNode ? gridNode->id : -1; }
  const struct GridLink* GridLink() const { return _gridLink; }
  PathNode* PreNode() const { return _preNode; }
  void PreNode(PathNode* node);
  int NeighborCount() const { return gridNode ? static_cast<int>(gridNode->neighborIDs.size()) : 0; }
  int GetNeighborID(int index) const { return At(gridNode->neighborIDs, index); }
  float GetFValue() const { return hValue + gValue; }
  int CompareTo(const PathNode& other) const;

  float hValue = 0, gValue = 0;
  GridNode* gridNode = nullptr;

 private:
  const struct GridLink* _gridLink = nullptr;
  PathNode* _preNode = nullptr;
};

class GridNavigation;

/// One search at a time, on a thread of its own. Read the results once `Completion` holds.
class PathFinder {
 public:
  using Arrived = Callback<void(bool, const std::vector<GridNode*>&)>;

  ~PathFinder() { Clear(); }

  void Init(GridNavigation* navigation) { _navigation = navigation; }
  void Release();
  void Clear();
  /// Asks a running search to end as not arrived, and waits for it.
  void StopFind();
  void FindPath(Point start, Point end, Arrived callback);

  bool Running() const { return _running; }
  void Running(bool running) { _running = running; }
  bool Completion() const { return _compeletion.load(std::memory_order_acquire); }
  bool Arrive() const;
  std::vector<GridNode*> GridList() const;
  const std::vector<PathNode*>& OpenList() const { return _openList; }
  const std::unordered_map<int, PathNode*>& ClosedNodes() const { return _closedNodes; }

  int _moveHigh = 1;
  int _moveLow = INT32_MIN;

 private:
  void Search();
  void OnArrive(bool arrive, PathNode* node);
  void AddToOpen(PathNode* node);
  PathNode* Node(int id);
  float GetGValue(const PathNode& a, const PathNode& b) const;
  float GetHValue(const PathNode& cur, const PathNode& next, Point end) const;
  bool CanPass(const GridNode& from, const GridNode& to) const;

  std::thread _findPathThread;
  Point _start, _end;
  PathNode* _startNode = nullptr;
  PathNode* _endNode = nullptr;
  std::unordered_map<int, std::unique_ptr<PathNode>> _allNode;
  std::vector<std::unique_ptr<PathNode>> _replaced;
  std::vector<PathNode*> _openList;
  std::unordered_map<int, PathNode*> _closedNodes;
  GridNavigation* _navigation = nullptr;
  std::atomic<bool> _running = false;
  std::atomic<bool> _stop = false;
  Arrived _callback;
  std::atomic<bool> _compeletion = false;
  mutable std::mutex _result;
  bool _arrive = false;
  std::vector<GridNode*> _gridList;
};

/// The regions of one stage, found by cell through lookup chunks as wide as the stage.
class GridNavigation {
 public:
  /// The side of a lookup chunk in cells; `SetData` makes it the stage's width.
  static inline int CHUNK_GRID_COUNT = 1;

  /// A cost so far and the region it came from; the search keeps its own nodes instead.
  struct PathNode {
    float G = 0;
    int parent = -1;
  };

  GridNavigation();

  void Init();
  /// Regions by id, 0 to count - 1. Without a stage nothing can be found afterwards.
  void SetData(int xCount, int zCount, const std::vector<Ref<GridNode>>& gridNodes);
  GridNode* GetGridNode(int id) const;
  GridNode* FindGridNode(int x, int z) const;
  int GetChunkID(Vec3 position) const;
  /// World x and z are taken as cells.
  void FindPath(Vec3 start, Vec3 end, PathFinder::Arrived onArrive);
  void Tick() {}
  void Release();

  float LinkCost = 1;
  float GridSize() const { return _gridSize; }
  float InvGridSize() const { return _invGridSize; }
  float GridHeight() const { return _gridHeight; }
  const std::unordered_map<int, Ref<GridNode>>& GridNodes() const { return _gridNodes; }
  PathFinder& Finder() { return *_finder; }

 private:
  float _gridSize = 1;
  float _invGridSize = 1;
  float _gridHeight = 1;
  int _xCount = 0, _zCount = 0;
  std::unordered_map<int, Ref<GridNode>> _gridNodes;
  std::optional<std::unordered_map<int, std::vector<int>>> _chunkGridIDs;
  std::unique_ptr<PathFinder> _finder = std::make_unique<PathFinder>();
};

/// Merges a grid of equal cells into rectangles of at most 12 by 12, row by row.
class CombineGridHelper {
 public:
  struct Grid {
    void CopyFrom(const Grid& other) { *this = other; }
    int x = 0, z = 0, w = 1, h = 1;
    int mask0 = 0;
    float mask1 = 0;
    bool combined = false;
  };

  static constexpr int kMostSide = 12;

  CombineGridHelper(const SceneData* sceneData, int xCount, int zCount)
      : _xCount(xCount), _zCount(zCount), _sceneData(sceneData) {}

  std::vector<Grid> Combine();
  std::optional<Grid> CombineOnce();

  /// One for each cell, at x + z times the width.
  std::vector<Grid> baseGrids;

 private:
  bool Matches(int x, int z, const Grid& result) const;

  int _xCount, _zCount;
  const SceneData* _sceneData;
};

/// Lets path assets store their regions; the run-time links are not stored.
void DescribeGridNode(reflect::Registry& types);

}  // namespace quorvel::nav::regions
