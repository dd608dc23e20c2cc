#include <bit>

#include "foundation/console.h"
#include "navigation/chunks/chunked_navigation.h"

namespace quorvel::nav {
namespace {

constexpr int kLayerBudget = kChunkCells * 64;
const float kDiagonalStep = std::sqrt(2.0f);
/// The length of each of a cell's eight steps.
const std::array<float, 8> kStepLength{1, 1, 1, 1, kDiagonalStep, kDiagonalStep, kDiagonalStep, kDiagonalStep};

/// The rectangle between a search's two ends, both included.
struct Span2 {
  Span2(uint32_t ax, uint32_t az, uint32_t bx, uint32_t bz)
      : xMin(std::min(ax, bx)), xMax(std::max(ax, bx)), zMin(std::min(az, bz)), zMax(std::max(az, bz)) {}
  bool Contains(uint32_t x, uint32_t z) const { return x >= xMin && x <= xMax && z >= zMin && z <= zMax; }

  uint32_t xMin, xMax, zMin, zMax;
};

float CellDistance(uint32_t ax, uint32_t az, uint32_t bx, uint32_t bz) {
  const auto dx = static_cast<float>(static_cast<int>(ax - bx));
  const auto dz = static_cast<float>(static_cast<int>(az - bz));
  return std::sqrt(dz * dz + dx * dx);
}

float LayerDistance(uint32_t ax, uint32_t az, uint32_t bx, uint32_t bz) {
  const auto dx = static_cast<int>(ax - bx);
  const auto dz = static_cast<int>(az - bz);
  return std::sqrt(static_cast<float>(dx * dx + dz * dz));
}

/// The cost of reaching a layer over a link: its cheapest cell where they meet, plus the other layer's G.
float LayerCalcG(float linkCost, float fromG) { return linkCost + fromG; }

/// A layer newly met: its estimate counts chunks, not costs.
LayerNode LayerCalcFGH(uint32_t key, uint32_t x, uint32_t z, uint32_t parent, uint32_t parentKey, float g,
                       uint32_t endX, uint32_t endZ, float detour) {
  return {{key, x, z, g, LayerDistance(x, z, endX, endZ) * detour}, parent, parentKey};
}

/// Entering a cell costs the step's length times the cell's cost.
float CellCalcG(int step, uint8_t cost, float fromG) { return kStepLength[step] * cost + fromG; }

/// A cell newly met: its estimate is the straight distance to the end at the cell's own cost.
CellNode CalcCellFGH(uint32_t key, uint32_t x, uint32_t z, uint32_t parent, float g, uint8_t cost, uint32_t endX,
                     uint32_t endZ, float detour, uint8_t knownSteps) {
  return {{key, x, z, g, CellDistance(x, z, endX, endZ) * cost * detour}, parent, knownSteps};
}

/// For a cell entered by `step` from a parent whose steps are `steps`, the cell's steps that need no look once the
/// parent is expanded: the step back, and each step into a cell that the parent steps into as well, by no longer a
/// step. The parent's expansion left such a cell closed, or open at G no more than the parent's G plus that step's
/// cost, which is no more than this cell's G (the parent's plus a cost of at least 0) plus this step's: as rounding is
/// monotone, a step from here is never cheaper. A step that the parent skipped for the same reason carries it over.
constexpr std::array<std::array<uint8_t, 256>, 8> kKnownSteps = [] {
  const auto stepTo = [](int x, int z) {
    for (int step = 0; step < 8; ++step) {
      if (NEIGHBOR_OFFSET_8[step].x == x && NEIGHBOR_OFFSET_8[step].z == z) return step;
    }
    return -1;
  };
  // Steps 4 to 7 are the diagonals.
  const auto noShorter = [](int step, int than) { return step >= 4 || than < 4; };
  std::array<std::array<uint8_t, 256>, 8> table{};
  for (int entered = 0; entered < 8; ++entered) {
    for (uint32_t steps = 0; steps < 256; ++steps) {
      for (int step = 0; step < 8; ++step) {
        const int x = NEIGHBOR_OFFSET_8[entered].x + NEIGHBOR_OFFSET_8[step].x;
        const int z = NEIGHBOR_OFFSET_8[entered].z + NEIGHBOR_OFFSET_8[step].z;
        const int shared = stepTo(x, z);
        if ((x == 0 && z == 0) || (shared >= 0 && steps >> shared & 1 && noShorter(step, shared)))
          table[entered][steps] |= static_cast<uint8_t>(1 << step);
      }
    }
  }
  return table;
}();

/// The set bit nearest to `wanted`, the higher one of two.
std::optional<uint32_t> NearestCrossing(uint32_t crossings, uint32_t wanted) {
  for (uint32_t distance = 0; distance < CHUNK_SIZE; ++distance) {
    if (crossings >> (wanted + distance) & 1) return wanted + distance;
    if (wanted >= distance && crossings >> (wanted - distance) & 1) return wanted - distance;
  }
  return std::nullopt;
}

uint32_t AlongEdge(EDir edge, uint32_t localIndex) {
  return IsAlongX(edge) ? localIndex / CHUNK_SIZE : localIndex % CHUNK_SIZE;
}

/// Where along its edge a path leaves `layers[0]`: straight on where it can, else on the side of the next turn.
uint32_t ChooseCrossing(std::span<const Ref<ChunkLayer>> layers, EDir move, uint32_t entry, uint32_t goal) {
  uint32_t wanted = AlongEdge(move, goal);
  if (layers.size() > 2) {
    const EDir next = GetDir(*layers[1], *layers[2]);
    wanted = AlongEdge(move, entry);
    if (next == EDir::NONE) {
      Console::Error::WriteLine("----GetLayerPath error");
    } else if (next == GetOppositeDir(move)) {
      wanted = NearestCrossing(Crossings(*layers[1], *layers[2]), wanted).value_or(wanted);
    } else if (next != move) {
      wanted = next == EDir::X || next == EDir::Z ? CHUNK_SIZE - 1 : 0;
    }
  }
  const std::optional<uint32_t> crossing = NearestCrossing(Crossings(*layers[0], *layers[1]), wanted);
  if (!crossing) Console::Error::WriteLine("----Get wayEnd error");
  return crossing.value_or(wanted);
}

}  // namespace

ChunkPath ChunkedNavigation::FindChunkPath(uint32_t beginX, uint32_t beginZ, uint32_t endX, uint32_t endZ) {
  ChunkLayer* start = GetLayerByPos(beginX, beginZ);
  ChunkLayer* end = GetLayerByPos(endX, endZ);
  if (!start || !end) return std::nullopt;
  if (start == end) return ChunkPath({Ref(start)});
  const auto slotOf = [&](uint32_t x, uint32_t z) { return x / CHUNK_SIZE + z / CHUNK_SIZE * ChunkXCount(); };
  const uint32_t startKey = LayerKey(slotOf(beginX, beginZ), start);
  const uint32_t endKey = LayerKey(slotOf(endX, endZ), end);
  return startKey == INVALID_ID || endKey == INVALID_ID ? std::nullopt : FindChunkPath(startKey, endKey);
}

ChunkPath ChunkedNavigation::FindChunkPath(uint32_t startKey, uint32_t endKey) {
  auto& frontier = _layerFrontier;
  frontier.ResetNav();
  RenewSets(_layerOpenCache, _layerCloseCache, _layerMarks);
  const LayerEntry start = _layerTable[startKey];
  const LayerEntry end = _layerTable[endKey];
  const Span2 direct(start.chunkX, start.chunkZ, end.chunkX, end.chunkZ);

  _layerMarks[startKey].searchNode = frontier.Open({{startKey, start.chunkX, start.chunkZ}});
  _layerOpenCache.Add(_layerMarks[startKey]);
  for (int budget = kLayerBudget; frontier.HasOpen(); --budget) {
    if (budget == 0) {
      Log::Error("loopWatcher out range");
      break;
    }
    const uint32_t current = GetLayerMinF();
    const LayerNode from = frontier[current];
    _layerCloseCache.Add(_layerMarks[from.key]);
    // The links of the best open layer, the likely next to be expanded, are fetched while this one's are read.
    if (frontier.HasOpen()) {
      const LayerLink* const next = _layerLinks.data() + _layerTable[frontier[frontier.Best()].key].firstLink;
      __builtin_prefetch(next);
      __builtin_prefetch(next + 8);
    }
    // The layer it was reached from is closed: its link needs no look at its mark.
    const uint32_t parentKey = from.parentKey;
    // Whether the link leads to the end.
    const auto visit = [&](const LayerLink next, EDir dir) __attribute__((always_inline)) {
      if (next.key == parentKey) return false;
      LayerMark& layer = _layerMarks[next.key];
      if (_layerCloseCache.Contains(layer)) return false;
      if (next.key == endKey) return true;
      const float g = LayerCalcG(next.cost, from.G);
      if (_layerOpenCache.Contains(layer)) {
        UpdateNavF(layer.searchNode, current, from.key, g);
      } else {
        const uint32_t x = from.x + OffsetOf(dir).x, z = from.z + OffsetOf(dir).z;
        const float detour = LAYER_OUT_RECT_FACTOR_ENABLE && !direct.Contains(x, z) ? LAYER_OUT_RECT_FACTOR : 1;
        _layerOpenCache.Add(layer);
        // Its entry is read first when it is expanded; fetched now, the read is under way while the search goes on.
        __builtin_prefetch(&_layerTable[next.key]);
        layer.searchNode =
            frontier.Open(LayerCalcFGH(next.key, x, z, current, from.key, g, end.chunkX, end.chunkZ, detour));
      }
      return false;
    };
    uint32_t found = INVALID_ID;
    if (const LayerEntry& at = _layerTable[from.key]; at.unloadedExits == 0) {
      // All four directions in one loop, as how many links each has is not foreseen. A link's direction counts only
      // for a layer that it opens.
      const LayerLink* const links = _layerLinks.data() + at.firstLink;
      const std::array<uint32_t, 4> ends = at.linkEnds;
      for (uint32_t link = 0; link < ends[3]; ++link) {
        const auto dir = static_cast<EDir>((link >= ends[0]) + (link >= ends[1]) + (link >= ends[2]));
        if (visit(links[link], dir)) {
          found = links[link].key;
          break;
        }
      }
    } else {
      uint32_t link = at.firstLink;
      for (const EDir dir : kStraightDirs) {
        // A chunk is loaded when the search first comes to a direction that leads into it; its layers are then
        // linked anew, those of this layer too, and the tables may have moved.
        if (_layerTable[from.key].unloadedExits >> static_cast<int>(dir) & 1 &&
            LoadChunk(from.x + OffsetOf(dir).x + (from.z + OffsetOf(dir).z) * ChunkXCount())) {
          const LayerEntry& reloaded = _layerTable[from.key];
          link = reloaded.firstLink + (dir == EDir::X_NEG ? 0 : reloaded.linkEnds[static_cast<int>(dir) - 1]);
        }
        const LayerEntry& now = _layerTable[from.key];
        for (const uint32_t last = now.firstLink + now.linkEnds[static_cast<int>(dir)]; link < last; ++link) {
          if (visit(_layerLinks[link], dir)) {
            found = _layerLinks[link].key;
            break;
          }
        }
        if (found != INVALID_ID) break;
      }
    }
    if (found != INVALID_ID) {
      std::vector<Ref<ChunkLayer>> path;
      frontier.PathTo(
          current, found, [&](uint32_t step, uint32_t) { return Ref(_layerObjects[step]); }, path);
      return path;
    }
  }
  return std::nullopt;
}

LayerWays ChunkedNavigation::GetLayerWays(uint32_t beginX, uint32_t beginZ, uint32_t endX, uint32_t endZ) {
  return GetLayerWays(beginX, beginZ, endX, endZ, FindChunkPath(beginX, beginZ, endX, endZ));
}

LayerWays ChunkedNavigation::GetLayerWays(uint32_t beginX, uint32_t beginZ, uint32_t endX, uint32_t endZ,
                                          const ChunkPath& layers) const {
  if (!layers || layers->empty()) return std::nullopt;
  const uint32_t goal = LocalIndex(endX, endZ);
  uint32_t entry = LocalIndex(beginX, beginZ);
  std::vector<LayerWay> ways;
  for (std::span rest = *layers; !rest.empty(); rest = rest.subspan(1)) {
    uint32_t exit = goal;
    uint32_t nextEntry = entry;
    if (const EDir move = rest.size() > 1 ? GetDir(*rest[0], *rest[1]) : EDir::NONE; move != EDir::NONE) {
      const uint32_t crossing = ChooseCrossing(rest, move, entry, goal);
      exit = EdgeCellIndex(move, crossing);
      nextEntry = EdgeCellIndex(GetOppositeDir(move), crossing);
    } else if (rest.size() > 1) {
      Console::Error::WriteLine("----GetLayerPath error");
    }
    const uint32_t x = rest[0]->ChunkX() * CHUNK_SIZE;
    const uint32_t z = rest[0]->ChunkZ() * CHUNK_SIZE;
    ways.push_back(
        {x + entry % CHUNK_SIZE, z + entry / CHUNK_SIZE, x + exit % CHUNK_SIZE, z + exit / CHUNK_SIZE, rest[0]->ID()});
    entry = nextEntry;
  }
  return ways;
}

// No cell is expanded twice, so the search needs no budget. The goal is taken as soon as it is seen.
CellPath ChunkedNavigation::FindCellPath2(uint32_t beginID, uint32_t endID, uint32_t targetLayerID, uint32_t chunkXMin,
                                          uint32_t chunkXMax, uint32_t chunkZMin, uint32_t chunkZMax) {
  const Cell* const begin = GetCell(beginID);
  const Cell* const end = GetCell(endID);
  if (!begin || !end) return std::nullopt;
  if (begin == end) return std::vector{*begin};

  auto& frontier = _cellFrontier;
  frontier.ResetNav();
  RenewCellSets();
  const ChunkLayer* const target = GetChunkLayer(targetLayerID);
  const uint32_t beginX = CellIDToCellX(beginID), beginZ = CellIDToCellZ(beginID);
  const uint32_t endX = CellIDToCellX(endID), endZ = CellIDToCellZ(endID);
  const Span2 direct(beginX, beginZ, endX, endZ);
  const uint8_t stepMask = Cell::PASS_8 ? 0xff : 0x0f;

  // The cells of the rectangle's chunks that lie inside the grid; a chunk is asked for when a step first needs it.
  // Chunks past the grid hold no cells, so a rectangle from a script that reaches beyond it is cut to the grid.
  chunkXMax = std::min(chunkXMax, ChunkXCount());
  chunkZMax = std::min(chunkZMax, ChunkZCount());
  const uint32_t windowWidth = chunkXMax > chunkXMin ? chunkXMax - chunkXMin : 0;
  const uint32_t windowDepth = chunkZMax > chunkZMin ? chunkZMax - chunkZMin : 0;
  const uint32_t left = chunkXMin * CHUNK_SIZE, top = chunkZMin * CHUNK_SIZE;
  const uint32_t width =
      windowWidth ? std::min(windowWidth * CHUNK_SIZE, _cellXCount - std::min(left, _cellXCount)) : 0;
  const uint32_t depth = windowDepth ? std::min(windowDepth * CHUNK_SIZE, _cellZCount - std::min(top, _cellZCount)) : 0;
  _windowFetched.assign(size_t{windowWidth} * windowDepth, false);
  const auto fetch = [&](uint32_t x, uint32_t z) {
    const size_t window = x / CHUNK_SIZE - chunkXMin + size_t{z / CHUNK_SIZE - chunkZMin} * windowWidth;
    if (_windowFetched[window]) return false;
    _windowFetched[window] = true;
    return GetChunk(x / CHUNK_SIZE + z / CHUNK_SIZE * ChunkXCount()) != nullptr;
  };

  const uint32_t beginKey = CellKey(beginX, beginZ);
  const uint32_t endKey = CellKey(endX, endZ);
  std::array<uint32_t, 8> keySteps;
  for (int step = 0; step < 8; ++step)
    keySteps[step] = NEIGHBOR_OFFSET_8[step].x + NEIGHBOR_OFFSET_8[step].z * CellStride();
  const auto reached = [&](uint32_t x, uint32_t z) { return target && InLayer(x, z, target); };

  const float outside = CELL_OUT_RECT_FACTOR_ENABLE ? CELL_OUT_RECT_FACTOR : 1;
  // A first cell that is not walkable keeps its mark: no step enters it, open or closed.
  _cellTable[beginKey].node = frontier.Open({{beginKey, beginX, beginZ}});
  if (_cellTable[beginKey].Walkable()) _cellOpenCache.Add(_cellTable[beginKey]);
  while (frontier.HasOpen()) {
    const uint32_t current = GetCellMinF();
    const CellNode from = frontier[current];
    CellEntry* const cells = _cellTable.data();
    if (cells[from.key].Walkable()) _cellCloseCache.Add(cells[from.key]);
    // The cell that is most likely expanded next is the best open one now: its neighbours' entries are fetched while
    // this one's are read, as the steps' outcomes, which no branch predictor foresees, keep the processor from
    // reading ahead by itself. A fetch reads nothing, so the addresses may lie past the table's ends.
    if (frontier.HasOpen()) {
      const auto next = reinterpret_cast<uintptr_t>(cells + frontier[frontier.Best()].key);
      const uintptr_t row = uintptr_t{CellStride()} * sizeof(CellEntry);
      for (const uintptr_t middle : {next - row, next, next + row}) {
        __builtin_prefetch(reinterpret_cast<const void*>(middle - sizeof(CellEntry)));
        __builtin_prefetch(reinterpret_cast<const void*>(middle + sizeof(CellEntry)));
      }
    }
    // Away from the rectangle's border, and with no layer to reach, a step needs neither the bounds nor the place of
    // the cell that it enters until it opens that cell: such cells take a loop of their own.
    const bool inner =
        !target && width > 2 && depth > 2 && from.x - left - 1 < width - 2 && from.z - top - 1 < depth - 2;
    uint32_t goal = INVALID_ID;
    const uint32_t steps = cells[from.key].passMask & stepMask;
    const auto visit = [&](int step, bool plain) __attribute__((always_inline)) {
      const auto x = [&] { return from.x + NEIGHBOR_OFFSET_8[step].x; };
      const auto z = [&] { return from.z + NEIGHBOR_OFFSET_8[step].z; };
      if (!plain && (x() - left >= width || z() - top >= depth)) return false;
      const uint32_t key = from.key + keySteps[step];
      if (!cells[key].Present() && !fetch(x(), z())) return false;
      CellEntry& cell = cells[key];
      if (!cell.Walkable()) return false;
      if (key == endKey || (!plain && reached(x(), z()))) {
        goal = key;
        return true;
      }
      if (_cellCloseCache.Contains(cell)) return false;

      const float g = CellCalcG(step, cell.cost, from.G);
      if (!_cellOpenCache.Contains(cell)) {
        const float detour = direct.Contains(x(), z()) ? 1 : outside;
        _cellOpenCache.Add(cell);
        cell.node = frontier.Open(
            CalcCellFGH(key, x(), z(), current, g, cell.cost, endX, endZ, detour, kKnownSteps[step][steps]));
      } else {
        UpdateF(cell.node, current, g, kKnownSteps[step][steps]);
      }
      return false;
    };
    // A step into the target layer ends the search even into a closed cell, so the known steps hold only without one.
    const uint32_t unknown = target ? steps : steps & ~from.knownSteps;
    bool found = false;
    if (inner) {
      for (uint32_t rest = unknown; rest != 0 && !found; rest &= rest - 1) found = visit(std::countr_zero(rest), true);
    } else {
      for (uint32_t rest = unknown; rest != 0 && !found; rest &= rest - 1) found = visit(std::countr_zero(rest), false);
    }
    if (found) return CellPathTo(current, goal);
  }
  return std::nullopt;
}

void ChunkedNavigation::RenewCellSets() {
  _cellOpenCache.stamp = _cellCloseCache.stamp + 1;
  _cellCloseCache.stamp = _cellOpenCache.stamp + 1;
  if (_cellOpenCache.stamp <= CellEntry::kFree || _cellCloseCache.stamp > UINT16_MAX) {
    for (CellEntry& entry : _cellTable) entry.stamp = std::min(entry.stamp, CellEntry::kFree);
    _cellOpenCache.stamp = CellEntry::kFree + 1;
    _cellCloseCache.stamp = CellEntry::kFree + 2;
  }
}

std::vector<Cell> ChunkedNavigation::CellPathTo(uint32_t last, uint32_t goal) {
  // A cell that a step entered is walkable, so no blocker covers it, and its entry holds the rest: only the first
  // cell, and those of chunks whose cells do not have the ids of their places, are read from their chunks, which the
  // search has not read.
  const auto cellAt = [&](uint32_t key, uint32_t node) {
    const bool goal = node == INVALID_ID;
    const uint32_t x = goal ? CellKeyToCellX(key) : _cellFrontier[node].x;
    const uint32_t z = goal ? CellKeyToCellZ(key) : _cellFrontier[node].z;
    if (node == 0 || !_chunkTable[x / CHUNK_SIZE + z / CHUNK_SIZE * ChunkXCount()].placeIds) return *GetCell(x, z);
    return Cell(ToCellID(x, z), _cellTable[key].cost, _cellTable[key].passMask);
  };
  std::vector<Cell> path;
  _cellFrontier.PathTo(last, goal, cellAt, path);
  return path;
}

ChunkRange ChunkedNavigation::GetChunkRange(std::span<const LayerWay> ways) const {
  ChunkRange range{INVALID_ID, INVALID_ID, 0, 0};
  for (const LayerWay& way : ways) {
    const uint32_t x = LayerIDToChunkX(way.layerID);
    const uint32_t z = LayerIDToChunkZ(way.layerID);
    range = {std::min(range.xMin, std::max(x, 1u) - 1), std::min(range.zMin, std::max(z, 1u) - 1),
             std::max(range.xMax, std::min(x + 2, ChunkXCount())),
             std::max(range.zMax, std::min(z + 2, ChunkZCount()))};
  }
  return range;
}

CellPath ChunkedNavigation::FindPathStep2(const Ref<PathHandle>& handle) {
  if (!handle || !handle->NeedSearch()) return std::nullopt;
  const std::span rest = std::span(*handle->layerWay).subspan(handle->curLayerIndex);
  // A step count below 1 from a script would never move the handle on, and a whole search would never end.
  const std::span ways = rest.first(Clamp<int64_t>(STEP_LAYER_COUNT, 1, std::ssize(rest)));
  handle->curLayerIndex += ways.size();
  const ChunkRange range = GetChunkRange(ways);
  return FindCellPath2(ways.front().GetBeginCell(_cellXCount), ways.back().GetEndCell(_cellXCount), INVALID_ID,
                       range.xMin, range.xMax, range.zMin, range.zMax);
}

void ChunkedNavigation::BeginRequest(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ) {
  pathLayers = FindChunkPath(startX, startZ, endX, endZ);
  layerWays = GetLayerWays(startX, startZ, endX, endZ, pathLayers);
  pathHandle->Reset(layerWays);
  pathCells.clear();
}

const std::vector<Cell>& ChunkedNavigation::FindPath(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ) {
  BeginRequest(startX, startZ, endX, endZ);
  if (CellPath cells = FindPathStep2(pathHandle)) {
    pathCells = std::move(*cells);
  } else {
    pathHandle->Clear();
  }
  return pathCells;
}

const std::vector<Cell>& ChunkedNavigation::FindPathSync2(uint32_t startX, uint32_t startZ, uint32_t endX,
                                                          uint32_t endZ) {
  BeginRequest(startX, startZ, endX, endZ);
  while (const CellPath cells = FindPathStep2(pathHandle))
    pathCells.insert(pathCells.end(), cells->begin(), cells->end());
  pathHandle->Clear();
  return pathCells;
}

CellPath ChunkedNavigation::UpdateBlockPath() {
  if (pathCells.empty()) return std::nullopt;
  const uint32_t first = pathCells.front().cellID;
  const uint32_t last = pathCells.back().cellID;
  return FindPath(CellIDToCellX(first), CellIDToCellZ(first), CellIDToCellX(last), CellIDToCellZ(last));
}

void ChunkedNavigation::ClearPath() {
  pathCells.clear();
  if (layerWays) layerWays->clear();
  if (pathLayers) pathLayers->clear();
  pathHandle->Clear();
}

Ref<FindPathMapContext> ChunkedNavigation::CreateFindPathMapContext(uint32_t startX, uint32_t startZ, uint32_t endX,
                                                                    uint32_t endZ) {
  const Ref<FindPathMapContext> context = MakeRef<FindPathMapContext>();
  // One more than the chunks, since the step that finds nothing left is counted too.
  context->Reset(GetLayerWays(startX, startZ, endX, endZ), startX, startZ, endX, endZ, ChunkCount() + 1);
  return context;
}

bool ChunkedNavigation::FindPathForMapStep(const Ref<FindPathMapContext>& context) {
  if (!context || context->isComplete) return true;
  const CellPath cells = FindPathStep2(context->getPathMaphandle);
  if (--context->loopWatcher < 0) {
    Log::Error("=====FindPathSync break");
    return true;
  }
  if (cells) context->getPathMapCells.insert(context->getPathMapCells.end(), cells->begin(), cells->end());
  return context->isComplete = !cells;
}

}  // namespace quorvel::nav
