/*
 * Splits a stage into rectangular regions of cells and searches a way from region to region.
 * `SetData` files each region under the chunks it touches, `FindGridNode` turns a cell into its
 * region, and `PathFinder` runs an A* over the regions' neighbour ids on its own thread, with
 * results handed over under a lock. `Init` must come before `SetData`, `FindPath` and `Release`,
 * since all three go through the finder it makes. The merging helper at the end joins equal cells
 * into larger rectangles.
 */
#include "navigation/regions/grid_navigation.h"

#include "engine/base/log.h"
#include "engine/reflect/registry.h"
#include "foundation/console.h"
#include "scene/game_scene.h"
#include "stage/scene_data.h"

namespace quorvel::nav::regions {
namespace {

/// How far `value` lies outside `low`..`high`.
int Outside(int value, int low, int high) { return value < low ? low - value : value > high ? value - high : 0; }

bool IsAlongX(GridNode::ESide side) { return side == GridNode::SIDE_X_NEG || side == GridNode::SIDE_X; }

Ref<SceneData> Stage() { return GameScene::HasInstance() ? GameScene::CurrentData() : nullptr; }

}  // namespace

// Regions

bool GridNode::IsIn(int x, int z, const GridNode& region) {
  // Both ends of each range count as inside.
  return region.xMin() <= x && x <= region.xMax() && region.zMin() <= z && z <= region.zMax();
}

// Tells on which side of `main` the other region lies; `pMin` and `pMax` are the first and last of
// main's own cells along the shared border. With `main` at x 10, z 0..7 and `other` at x 4 with
// `xCount` 6, z 5..12, the sum 4 + 6 = 10 gives `SIDE_X_NEG` and the border (10, 5) to (10, 7).
// The x sides are tested first.
GridNode::ESide GridNode::GetGridSide(const GridNode& main, const GridNode& other, Point& pMin, Point& pMax) {
  const auto u16 = [](int value) { return static_cast<uint16_t>(value); };
  if (other.x + other.xCount == main.x || main.x + main.xCount == other.x) {
    const uint16_t x = other.x + other.xCount == main.x ? main.x : main.xMax();
    pMin = {x, std::max(main.z, other.z)};
    pMax = {x, u16(std::min(main.zMax(), other.zMax()))};
    return other.x + other.xCount == main.x ? SIDE_X_NEG : SIDE_X;
  }
  if (other.z + other.zCount == main.z || main.z + main.zCount == other.z) {
    const uint16_t z = other.z + other.zCount == main.z ? main.z : main.zMax();
    pMin = {std::max(main.x, other.x), z};
    pMax = {u16(std::min(main.xMax(), other.xMax())), z};
    return other.z + other.zCount == main.z ? SIDE_Z_NEG : SIDE_Z;
  }
  // Regions that do not touch, such as two joined only by a link, get all of `main` as their
  // border.
  Log::Warning("Cost Error");
  pMin = {main.x, main.z};
  pMax = {main.xMax(), main.zMax()};
  return NONE;
}

// Diagonal steps cover the shorter distance and straight steps the rest: 3 by 5 cells at cost 1 is
// 3 * 1.414 + 2, about 6.24. Signs do not matter. No distance still costs a trace, so such a move
// is not free.
float GridNode::Cost(int dx, int dz, float cost) {
  if (dx == 0 && dz == 0) return 0.0001f;
  const int ax = std::abs(dx), az = std::abs(dz);
  return (static_cast<float>(std::min(ax, az)) * 1.4142135f + static_cast<float>(std::abs(ax - az))) * cost;
}

// The way from a cell to the nearest cell of b's border with a, so the step into `b` is included.
// It is charged at the cost of `a`, the region being walked through.
float GridNode::Cost(Point in, const GridNode& a, const GridNode& b) {
  Point pMin, pMax;
  const ESide side = GetGridSide(b, a, pMin, pMax);
  int dx = 0, dz = 0;
  if (IsAlongX(side)) {
    dx = std::abs(in.x - pMin.x);
    dz = Outside(in.z, pMin.z, pMax.z);
  } else if (side != NONE) {
    dz = std::abs(in.z - pMin.z);
    dx = Outside(in.x, pMin.x, pMax.x);
  }
  return Cost(dx, dz, a.cost);
}

// The cost of crossing `b` on the way from `a` to `c`, at b's own cost. The borders are measured
// on the cells of `a` and `c`, not on those of `b`.
float GridNode::Cost(const GridNode& a, const GridNode& b, const GridNode& c) {
  Point aMin, aMax, cMin, cMax;
  const ESide sideA = GetGridSide(a, b, aMin, aMax);
  const ESide sideC = GetGridSide(c, b, cMin, cMax);
  const float cost = b.cost;
  const auto gap = [](int lowA, int highA, int lowC, int highC) {
    return std::max(lowA, lowC) - std::min(highA, highC);
  };
  if (sideA == sideC) {
    if (sideA == NONE) return 0;
    return IsAlongX(sideA) ? Cost(0, gap(a.z, a.zMax(), c.z, c.zMax()), cost)
                           : Cost(gap(a.x, a.xMax(), c.x, c.xMax()), 0, cost);
  }
  const auto overlaps = [](int lowA, int highA, int lowC, int highC) { return lowA <= highC && lowC <= highA; };
  // `a` and `c` lie on opposite z sides of `b`. The smaller of the two differences is the one
  // across `b`, whichever region comes first: with `a` at z 0..3 and `c` at z 10..12, it takes 7
  // rather than 12. Sideways movement counts only when their x ranges do not overlap.
  if ((sideA | sideC) == 12) {
    const int dz = std::min(std::abs(c.z - a.zMax()), std::abs(a.z - c.zMax()));
    const int dx = overlaps(a.x, a.xMax(), c.x, c.xMax()) ? 0 : gap(a.x, a.xMax(), c.x, c.xMax());
    return Cost(dx, dz, cost);
  }
  if ((sideA | sideC) == 3) {
    const int dx = std::min(std::abs(c.x - a.xMax()), std::abs(a.x - c.xMax()));
    const int dz = overlaps(a.z, a.zMax(), c.z, c.zMax()) ? 0 : gap(a.z, a.zMax(), c.z, c.zMax());
    return Cost(dx, dz, cost);
  }
  // Around a corner, or with one side unknown, the shortest way between the ends of the two
  // borders is taken.
  float least = kInfinity;
  for (const Point p : {aMin, aMax}) {
    for (const Point q : {cMin, cMax}) least = std::min(least, Cost(p, q, cost));
  }
  return least;
}

// Null both for regions that are not neighbours and for neighbours that simply touch. The pointer
// leads into the neighbour list of `from`, so it lasts only as long as that list is left alone.
const GridLink* GridNode::GetGridLink(const GridNode* from, const GridNode* to) {
  if (!from || !to || !from->neighbors) return nullptr;
  for (const NeighborNode& neighbour : *from->neighbors) {
    if (neighbour.gridNode == to) return neighbour.linkInfo ? &*neighbour.linkInfo : nullptr;
  }
  return nullptr;
}

// The link is looked up along with the predecessor, so the two must change together; `GetGValue`
// relies on it.
void PathNode::PreNode(PathNode* node) {
  _preNode = node;
  _gridLink = node ? GridNode::GetGridLink(node->gridNode, gridNode) : nullptr;
}

int PathNode::CompareTo(const PathNode& other) const {
  const float a = GetFValue(), b = other.GetFValue();
  return a < b ? -1 : a > b ? 1 : 0;
}

// The search

void PathFinder::Release() {
  // The search thread reads `_navigation`, so it has to be joined before the pointer goes.
  Clear();
  _navigation = nullptr;
}

// The thread works with raw pointers into `_allNode`, hence the stop first.
void PathFinder::Clear() {
  StopFind();
  _allNode.clear();
}

// Joins a finished thread too, as a `std::thread` may not be assigned over while joinable. The
// flag is lowered again afterwards, or the next search would end at its first step. Must not be
// called from the search thread, which cannot join itself.
void PathFinder::StopFind() {
  _stop = true;
  if (_findPathThread.joinable()) _findPathThread.join();
  _stop = false;
}

bool PathFinder::Arrive() const {
  const std::scoped_lock lock(_result);
  return _arrive;
}

// A copy, so the caller may keep it while another search starts; the regions themselves stay owned
// by the navigation.
std::vector<GridNode*> PathFinder::GridList() const {
  const std::scoped_lock lock(_result);
  return _gridList;
}

void PathFinder::FindPath(Point start, Point end, Arrived callback) {
  StopFind();
  // Only after `StopFind`: a search that is broken off still ends in `OnArrive`, which sets this
  // to true.
  _compeletion = false;
  {
    const std::scoped_lock lock(_result);
    _arrive = false;
    _gridList.clear();
  }
  _replaced.clear();
  // Nodes are kept from one search to the next, so the old predecessors are cut. Their g and h are
  // written again when they enter the open list.
  for (auto& [id, node] : _allNode) node->PreNode(nullptr);
  _openList.clear();
  _closedNodes.clear();
  _start = start;
  _end = end;
  Console::WriteLine("FindPath() _start ({}, {})", start.x, start.z);
  Console::WriteLine("FindPath() _end ({}, {})", end.x, end.z);
  // Puts a fresh node for the point's region into `_allNode`. When start and end share a region,
  // the second call replaces the first node, and the search then arrives at its first step with
  // that one region as the way.
  const auto nodeFor = [&](Point point, std::string_view what) -> PathNode* {
    GridNode* region = _navigation ? _navigation->FindGridNode(point.x, point.z) : nullptr;
    if (!region) return nullptr;
    // A node that this replaces may be the start node, which the search still holds.
    std::unique_ptr<PathNode>& node = _allNode[region->id];
    if (node) _replaced.push_back(std::move(node));
    node = std::make_unique<PathNode>(region);
    Log::Info("{} ID ============={}", what, region->id);
    return node.get();
  };
  _startNode = nodeFor(start, "_startNode");
  _endNode = nodeFor(end, "_endNode");
  _callback = std::move(callback);
  // Fails on the calling thread, so the search is already complete when `FindPath` returns.
  if (!_startNode || !_endNode) return OnArrive(false, nullptr);
  _openList.push_back(_startNode);
  // Set before the thread starts, because a short search may clear it at once.
  _running = true;
  _findPathThread = std::thread([this] { Search(); });
}

// Nodes are made when the search first reaches their region, which spares building one for each
// region of the stage.
PathNode* PathFinder::Node(int id) {
  if (const auto known = _allNode.find(id); known != _allNode.end()) return known->second.get();
  GridNode* region = _navigation->GetGridNode(id);
  if (!region) return nullptr;
  return (_allNode[id] = std::make_unique<PathNode>(region)).get();
}

// The height limits hold for one direction of the move, so a pair of regions may be passable one
// way only. The sums are made in 64 bits to keep them from overflowing.
bool PathFinder::CanPass(const GridNode& from, const GridNode& to) const {
  const int64_t own = from.height, next = to.height;
  return next >= own + _moveLow && next <= own + _moveHigh;
}

// Keeps the list ascending by f, which lets `Search` take the front as the best. Equal values stay
// in order of arrival: into 3, 5, 8 a new 5 goes just before the 8.
void PathFinder::AddToOpen(PathNode* node) {
  if (_openList.empty() || !(node->GetFValue() < _openList.back()->GetFValue())) {
    _openList.push_back(node);
    return;
  }
  const auto after =
      std::ranges::find_if(_openList, [&](PathNode* open) { return open->GetFValue() > node->GetFValue(); });
  _openList.insert(after, node);
}

// The cost of reaching `b` through `a`: a's own g plus the crossing of `a`, which is known only
// now that the exit is. The crossing starts at the landing point of a link or at the border with
// the region before, and ends likewise at a link's departure point or at the border with `b`. A
// link on either end adds `LinkCost`, so links on both add it twice.
float PathFinder::GetGValue(const PathNode& a, const PathNode& b) const {
  if (!a.PreNode()) return GridNode::Cost(_start, *a.gridNode, *b.gridNode);
  const PathNode& before = *a.PreNode();
  const float g = before.gValue;
  const GridLink* in = a.GridLink();
  const GridLink* out = GridNode::GetGridLink(a.gridNode, b.gridNode);
  const float linkCost = _navigation->LinkCost;
  if (!in && !out) return g + GridNode::Cost(*before.gridNode, *a.gridNode, *b.gridNode);
  if (in && !out) return g + linkCost + GridNode::Cost(in->linkTo, *a.gridNode, *b.gridNode);
  if (!in) return g + GridNode::Cost(out->linkFrom, *a.gridNode, *before.gridNode) + linkCost;
  return g + GridNode::Cost(in->linkTo, out->linkFrom, a.gridNode->cost) + 2 * linkCost;
}

// Estimates the rest of the way from where `next` is entered: the landing point of a link, or else
// the border with `cur`. It is zero once `next` holds the end.
float PathFinder::GetHValue(const PathNode& cur, const PathNode& next, Point end) const {
  const GridNode& region = *next.gridNode;
  if (GridNode::IsIn(end.x, end.z, region)) return 0;
  if (const GridLink* link = GridNode::GetGridLink(cur.gridNode, next.gridNode)) {
    return GridNode::Cost(link->linkTo.x - end.x, link->linkTo.z - end.z, region.cost);
  }
  Point pMin, pMax;
  const GridNode::ESide side = GridNode::GetGridSide(region, *cur.gridNode, pMin, pMax);
  int dx = 0, dz = 0;
  if (IsAlongX(side)) {
    dx = std::abs(end.x - pMin.x);
    dz = Outside(end.z, pMin.z, pMax.z);
  } else if (side != GridNode::NONE) {
    dz = std::abs(end.z - pMin.z);
    dx = Outside(end.x, pMin.x, pMax.x);
  }
  return GridNode::Cost(dx, dz, region.cost);
}

void PathFinder::Search() {
  constexpr int kMostSteps = 100000;
  int steps = 0;
  bool arrived = false;
  PathNode* last = nullptr;
  // An exception leaving a thread's function would end the program, so it becomes a failed search
  // instead.
  try {
    while (!_openList.empty()) {
      if (_stop) break;
      if (steps >= kMostSteps) {
        Log::Warning("ForeceBreak");
        break;
      }
      PathNode* node = _openList.front();
      _openList.erase(_openList.begin());
      ++steps;
      // Tested when a region is taken from the list, not when it is added, so a cheaper way into
      // the end region can still replace the first one found.
      if (node->ID() == _endNode->ID()) {
        arrived = true;
        last = node;
        break;
      }
      // A closed region is not opened again in this search.
      _closedNodes[node->ID()] = node;
      for (const int id : node->gridNode->neighborIDs) {
        PathNode* next = Node(id);
        if (!next) {
          Log::Warning("GetNodeSafe faild {}", id);
          continue;
        }
        // Only this move is too steep; the region may still be entered from another side.
        if (!CanPass(*node->gridNode, *next->gridNode) || _closedNodes.contains(id)) continue;
        const auto open = std::ranges::find_if(_openList, [&](PathNode* on) { return on->ID() == id; });
        if (open != _openList.end()) {
          const float g = GetGValue(*node, *next);
          // A cheaper way into a waiting region changes its predecessor and g, while h stays as
          // first estimated. The list must then be sorted again, since its order is what
          // `AddToOpen` and the next step build on.
          if (g < next->gValue) {
            next->PreNode(node);
            next->gValue = g;
            std::ranges::stable_sort(_openList, {}, &PathNode::GetFValue);
          }
        } else {
          next->gValue = GetGValue(*node, *next);
          next->hValue = GetHValue(*node, *next, _end);
          next->PreNode(node);
          AddToOpen(next);
        }
      }
    }
    Console::WriteLine("loop ================={}", steps);
  } catch (const std::exception& failure) {
    Console::Error::WriteLine(failure.what());
    arrived = false;
    last = nullptr;
  }
  // Reached after a stop, the step limit or a failure as well, so whoever waits for completion is
  // released.
  OnArrive(arrived, arrived ? last : nullptr);
}

// Walks the predecessors back from the end, inserting at the front so that the way reads from
// start to end; a null node gives an empty way. Runs on the search thread, except when `FindPath`
// fails early.
void PathFinder::OnArrive(bool arrive, PathNode* node) {
  std::vector<GridNode*> way;
  for (PathNode* on = node; on; on = on->PreNode()) way.insert(way.begin(), on->gridNode);
  {
    const std::scoped_lock lock(_result);
    _arrive = arrive;
    _gridList = std::move(way);
  }
  _running = false;
  // Last, and with release order: a reader that acquires true here also sees the finished result.
  _compeletion.store(true, std::memory_order_release);
}

// The regions

GridNavigation::GridNavigation() {
  const Ref<SceneData> stage = Stage();
  _gridSize = stage ? stage->Data().CellSize3d : 0;
}

void GridNavigation::Init() {
  LinkCost = 1;
  _invGridSize = 1 / _gridSize;
  _finder = std::make_unique<PathFinder>();
  _finder->Init(this);
}

// Region ids must run from 0 up to the size of the list, as `GetGridNode` refuses those beyond the
// number of regions held.
void GridNavigation::SetData(int xCount, int zCount, const std::vector<Ref<GridNode>>& gridNodes) {
  // Ends a running search and drops its nodes before the regions they point to are let go.
  _finder->Clear();
  const Ref<SceneData> stage = Stage();
  CHUNK_GRID_COUNT = stage ? stage->Data().xCount : 0;
  _xCount = xCount;
  _zCount = zCount;
  _gridNodes.clear();
  for (const Ref<GridNode>& node : gridNodes) {
    if (node) _gridNodes[node->id] = node;
  }
  _chunkGridIDs.emplace();
  if (CHUNK_GRID_COUNT <= 0) {
    Log::Error("SetData: without a stage the regions cannot be looked up");
    // With no index, `FindGridNode` finds nothing and each search fails at once.
    _chunkGridIDs.reset();
    return;
  }
  const int chunksAlongX = _xCount / CHUNK_GRID_COUNT;
  for (int id = 0; id < static_cast<int>(gridNodes.size()); ++id) {
    const GridNode* node = GetGridNode(id);
    if (!node) {
      Log::Warning("SetData gridNode is null");
      continue;
    }
    // A region is listed in each chunk it touches. With chunks of 32 cells and 128 cells along x,
    // one at x 30..40, z 0..5 goes into chunks 0 and 1, so a lookup needs to read a single chunk.
    for (int row = node->zMin() / CHUNK_GRID_COUNT; row <= node->zMax() / CHUNK_GRID_COUNT; ++row) {
      for (int column = node->xMin() / CHUNK_GRID_COUNT; column <= node->xMax() / CHUNK_GRID_COUNT; ++column) {
        (*_chunkGridIDs)[row * chunksAlongX + column].push_back(id);
      }
    }
  }
}

GridNode* GridNavigation::GetGridNode(int id) const {
  if (id < 0 || id >= static_cast<int>(_gridNodes.size())) return nullptr;
  const auto found = _gridNodes.find(id);
  return found != _gridNodes.end() ? found->second.Get() : nullptr;
}

// Looks only through the cell's own chunk. The list is read backwards, so where regions overlap
// the one with the higher id wins.
GridNode* GridNavigation::FindGridNode(int x, int z) const {
  if (!_chunkGridIDs || CHUNK_GRID_COUNT <= 0) return nullptr;
  const int chunk = x / CHUNK_GRID_COUNT + _xCount / CHUNK_GRID_COUNT * (z / CHUNK_GRID_COUNT);
  const auto list = _chunkGridIDs->find(chunk);
  if (list == _chunkGridIDs->end()) return nullptr;
  for (auto id = list->second.rbegin(); id != list->second.rend(); ++id) {
    GridNode* node = GetGridNode(*id);
    if (node && GridNode::IsIn(x, z, *node)) return node;
  }
  return nullptr;
}

// The chunk numbering of `SetData`, from a world position. Without a stage it gives 0, which is
// also the number of the first chunk.
int GridNavigation::GetChunkID(Vec3 position) const {
  if (CHUNK_GRID_COUNT <= 0) return 0;
  return ToInt(position.x * _invGridSize) / CHUNK_GRID_COUNT +
         _xCount / CHUNK_GRID_COUNT * (ToInt(position.z * _invGridSize) / CHUNK_GRID_COUNT);
}

// Takes x and z as cell coordinates: unlike `GetChunkID`, it does not scale by the cell size. They
// must lie in 0..65535, since the cast wraps. The height is ignored.
void GridNavigation::FindPath(Vec3 start, Vec3 end, PathFinder::Arrived onArrive) {
  const auto cell = [](float value) { return static_cast<uint16_t>(ToInt(value)); };
  _finder->FindPath({cell(start.x), cell(start.z)}, {cell(end.x), cell(end.z)}, std::move(onArrive));
}

// The finder goes first, so that no search is still reading the regions.
void GridNavigation::Release() {
  _finder->Release();
  _xCount = _zCount = 0;
  _gridNodes.clear();
  _chunkGridIDs.reset();
}

// Merging

bool CombineGridHelper::Matches(int x, int z, const Grid& result) const {
  const Grid& grid = baseGrids.at(static_cast<size_t>(x + z * _xCount));
  return !grid.combined && grid.mask0 == result.mask0 && grid.mask1 == result.mask1;
}

// Takes the first unclaimed cell whose `mask0` is not 255 and grows it greedily, first along x,
// then along z, up to `kMostSide` each way. With one-cell grids and the rows A A B and A A A, the
// calls give a 2 by 2 block of A, then the B, then the last A.
std::optional<CombineGridHelper::Grid> CombineGridHelper::CombineOnce() {
  const auto seed =
      std::ranges::find_if(baseGrids, [](const Grid& grid) { return grid.mask0 != 255 && !grid.combined; });
  if (seed == baseGrids.end()) return std::nullopt;
  Grid result = *seed;
  seed->combined = true;
  const auto mark = [&](int x, int z) { baseGrids.at(static_cast<size_t>(x + z * _xCount)).combined = true; };
  while (result.w < kMostSide) {
    const int column = result.x + result.w;
    if (column >= _xCount) break;
    bool passes = true;
    // The whole edge is checked before any of it is marked, so a column or row that fails stays
    // free for later rectangles.
    for (int z = result.z; z < result.z + result.h && z < _zCount && passes; ++z) passes = Matches(column, z, result);
    if (!passes) break;
    for (int z = result.z; z < result.z + result.h && z < _zCount; ++z) mark(column, z);
    ++result.w;
  }
  while (result.h < kMostSide && result.z + result.h < _zCount) {
    const int row = result.z + result.h;
    for (int x = result.x; x < result.x + result.w && x < _xCount; ++x) {
      if (!Matches(x, row, result)) return result;
    }
    for (int x = result.x; x < result.x + result.w && x < _xCount; ++x) mark(x, row);
    ++result.h;
  }
  return result;
}

// Ends because each rectangle claims at least its seed. The claims stay in `baseGrids`, so a
// second call on the same cells returns nothing.
std::vector<CombineGridHelper::Grid> CombineGridHelper::Combine() {
  std::vector<Grid> rectangles;
  while (const std::optional<Grid> next = CombineOnce()) rectangles.push_back(*next);
  return rectangles;
}

// Storage

void DescribeGridNode(reflect::Registry& types) {
  using T = GridNode;
  // Scripts see the record as an opaque entry of the path asset; only files read and write its fields.
  types.Class<T>("GridNode")
      .Field("id", &T::id, reflect::kHidden)
      .Field("x", &T::x, reflect::kHidden)
      .Field("z", &T::z, reflect::kHidden)
      .Field("xCount", &T::xCount, reflect::kHidden)
      .Field("zCount", &T::zCount, reflect::kHidden)
      .Field("cost", &T::cost, reflect::kHidden)
      .Field("height", &T::height, reflect::kHidden)
      .Field("neighborIDs", &T::neighborIDs, reflect::kHidden);
}

}  // namespace quorvel::nav::regions
