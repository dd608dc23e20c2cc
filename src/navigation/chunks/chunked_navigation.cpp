/*
 * Holds a grid of chunks and mirrors them in flat tables, with entries for cells, enabled layers
 * and the links between layers. A chunk arrives through LoadChunk or SetChunk, and TakeChunk
 * copies it into the tables and links it with its four neighbours. Blocker changes reach the cell
 * table at once but only mark their chunk dirty; Update later recuts its layers and renews the
 * links, so these lag behind the cells until it runs. Layer and link tables grow by appending and
 * are rebuilt when over half of one is dead. The last part registers the grid for reflection.
 */
#include "navigation/chunks/chunked_navigation.h"

#include <bit>

#include "engine/base/log.h"
#include "engine/base/ordered_map.h"
#include "engine/reflect/registry.h"
#include "engine/render/assets/texture.h"

namespace quorvel::nav {
namespace {

/// The cost of the cheapest of the cells at `crossings` along one edge of a chunk.
float CheapestCrossing(const std::array<uint8_t, CHUNK_SIZE>& edgeCosts, uint32_t crossings) {
  uint8_t cheapest = UINT8_MAX;
  // Each round drops the lowest set bit: 0b0110 looks at positions 1 and 2, and costs of 7 and 3
  // there give 3.
  for (; crossings != 0; crossings &= crossings - 1)
    cheapest = std::min(cheapest, edgeCosts[std::countr_zero(crossings)]);
  return cheapest;
}

}  // namespace

bool ChunkedNavigation::Init(uint32_t cellXCount, uint32_t cellZCount, uint32_t chunkSize, std::string_view path) {
  // Parts of the search take the chunk size from the constant, so a grid of another size would be read wrongly.
  if (chunkSize != CHUNK_SIZE)
    Fail<RangeFailure>("a navigation's chunks are {} cells a side, not {}", CHUNK_SIZE, chunkSize);
  // A layer id has 8 bits for each chunk coordinate; the limit also bounds the tables that a stage's sizes allocate.
  constexpr uint32_t kMostCells = (BIT_MASK_8 + 1) * CHUNK_SIZE;
  if (std::max(cellXCount, cellZCount) > kMostCells) {
    Fail<RangeFailure>("a navigation of {} by {} cells is larger than the {} cells a side that its layer ids name",
                       cellXCount, cellZCount, kMostCells);
  }
  Release();
  // A grid without a file of its own would otherwise fill its slots from the last stage's file.
  _chunkLoader.Release();
  _cellXCount = cellXCount;
  _cellZCount = cellZCount;
  // Rounds up, so 100 cells need 7 chunks; the last one reaches to cell 111, and its entries past
  // the grid stay empty.
  _chunkXCount = (cellXCount + CHUNK_SIZE - 1) / CHUNK_SIZE;
  _chunkZCount = (cellZCount + CHUNK_SIZE - 1) / CHUNK_SIZE;
  _allChunks.resize(ChunkCount());
  _cellTable.assign(size_t{ChunkCount()} * kChunkCells, {});
  _chunkTable.assign(ChunkCount(), {});
  _edgeCostTable.assign(ChunkCount(), {});
  // Also false when no path was given; the grid is sized all the same, and SetChunk can fill it.
  return !path.empty() && _chunkLoader.Init(path);
}

void ChunkedNavigation::Release() {
  for (const Ref<Chunk>& chunk : _allChunks) {
    if (chunk) chunk->Clear();
  }
  _allChunks.clear();
  _dirtyChunks.clear();
  _cellTable.clear();
  _layerTable.clear();
  _layerMarks.clear();
  _layerObjects.clear();
  _layerEdges.clear();
  _layerLinks.clear();
  _unusedLayerLinks = 0;
  _chunkTable.clear();
  _edgeCostTable.clear();
  _unusedLayerEntries = 0;
}

// Loads on first use and answers from the slot afterwards. A failed load leaves the slot empty, so
// the next call tries again.
Chunk* ChunkedNavigation::LoadChunk(uint32_t chunkIndex) {
  if (chunkIndex >= _allChunks.size()) return nullptr;
  if (!_allChunks[chunkIndex]) {
    // A chunk that names another place is not taken: it could replace one that a search is walking.
    const Ref<Chunk> loaded = _chunkLoader.LoadChunk(chunkIndex);
    if (loaded && (loaded->ChunkX() != chunkIndex % ChunkXCount() || loaded->ChunkZ() != chunkIndex / ChunkXCount())) {
      Log::Error("Navigation chunk {} claims to lie at ({}, {})", chunkIndex, loaded->ChunkX(), loaded->ChunkZ());
      return nullptr;
    }
    SetChunk(loaded);
  }
  return _allChunks[chunkIndex].Get();
}

void ChunkedNavigation::SetChunk(const Ref<Chunk>& chunk) {
  if (!chunk) return;
  // After Release the counts may still admit the chunk though no slot exists, hence the test for
  // an empty list.
  if (chunk->ChunkX() >= ChunkXCount() || chunk->ChunkZ() >= ChunkZCount() || _allChunks.empty()) {
    return Log::Error("Navigation chunk ({}, {}) lies outside the grid", chunk->ChunkX(), chunk->ChunkZ());
  }
  const uint32_t chunkIndex = chunk->ChunkX() + chunk->ChunkZ() * ChunkXCount();
  _allChunks[chunkIndex] = chunk;
  TakeChunk(chunkIndex);
}

// The order matters: edge costs and the loaded flag come first, then the layers, then the links,
// because linking reads all of these.
void ChunkedNavigation::TakeChunk(uint32_t chunkIndex) {
  const Chunk& chunk = *_allChunks[chunkIndex];
  // Chunk 7 of a grid 5 chunks wide lies at (2, 1), so its first cell is (32, 16).
  const uint32_t left = chunkIndex % ChunkXCount() * CHUNK_SIZE;
  const uint32_t top = chunkIndex / ChunkXCount() * CHUNK_SIZE;
  bool placeIds = true;
  for (uint32_t index = 0; index < kChunkCells; ++index) {
    const uint32_t x = left + index % CHUNK_SIZE, z = top + index / CHUNK_SIZE;
    CellEntry& entry = _cellTable[CellKey(x, z)];
    if (x < _cellXCount && z < _cellZCount && index < chunk.Cells().size()) {
      const Cell& cell = chunk.Cells()[index];
      entry = {cell.cost, cell.passMask, cell.CanWalk() ? CellEntry::kFree : CellEntry::kBlocked};
      // Stays true only if each cell taken over carries the id of its place; one mismatch clears
      // it for the whole chunk.
      placeIds = placeIds && cell.cellID == ToCellID(x, z);
    } else {
      entry = {};
    }
  }
  _chunkTable[chunkIndex].loaded = true;
  _chunkTable[chunkIndex].placeIds = placeIds;
  for (const EDir edge : kStraightDirs) {
    for (uint32_t position = 0; position < CHUNK_SIZE; ++position)
      _edgeCostTable[chunkIndex][static_cast<int>(edge)][position] = chunk.EdgeCost(edge, position);
  }
  TakeLayers(chunkIndex);
  LinkAround(chunkIndex);
}

// Gives the chunk's enabled layers one unbroken run of keys, shared by _layerTable and the tables
// beside it. A run is reused while it is large enough. Keys may change hands here, so LinkAround
// or LinkAll has to follow: the neighbours' links still name the old ones.
void ChunkedNavigation::TakeLayers(uint32_t chunkIndex) {
  ChunkEntry& entry = _chunkTable[chunkIndex];
  const Chunk* chunk = _allChunks[chunkIndex].Get();
  const auto enabled = chunk ? static_cast<uint32_t>(std::ranges::count_if(
                                   chunk->Layers(), [](const Ref<ChunkLayer>& layer) { return !layer->IsDisable(); }))
                             : 0;
  // The values in linkEnds are cumulative, so the last is the number of links the layer owns. They
  // are counted as dead now, before the entries are overwritten.
  for (uint32_t key = entry.firstLayer; key < entry.firstLayer + entry.layerCount; ++key)
    _unusedLayerLinks += _layerTable[key].linkEnds.back();
  // A larger run goes to the end and the old one is abandoned: with capacity 2 and 3 enabled
  // layers, 2 entries die and 3 are appended.
  if (enabled > entry.capacity) {
    _unusedLayerEntries += entry.capacity;
    entry.firstLayer = static_cast<uint32_t>(_layerTable.size());
    entry.capacity = static_cast<uint16_t>(enabled);
    _layerTable.resize(_layerTable.size() + enabled);
    _layerMarks.resize(_layerTable.size());
    _layerObjects.resize(_layerTable.size());
    _layerEdges.resize(_layerTable.size());
  }
  entry.layerCount = 0;
  for (const Ref<ChunkLayer>& layer : chunk ? chunk->Layers() : std::span<const Ref<ChunkLayer>>()) {
    if (layer->IsDisable()) continue;
    const auto mask = [&](EDir edge) { return static_cast<uint16_t>(layer->EdgeMask(edge)); };
    const uint32_t key = entry.firstLayer + entry.layerCount++;
    _layerObjects[key] = layer.Get();
    // This order has to match the numbers of EDir, as LinkLayers picks an element by direction.
    _layerEdges[key] = {mask(EDir::X_NEG), mask(EDir::X), mask(EDir::Z_NEG), mask(EDir::Z)};
    _layerTable[key] = {static_cast<uint8_t>(layer->ChunkX()), static_cast<uint8_t>(layer->ChunkZ())};
    _layerMarks[key] = {};
  }
}

// The neighbours are linked anew too, since their links hold this chunk's layer keys and edge
// costs.
void ChunkedNavigation::LinkAround(uint32_t chunkIndex) {
  const uint32_t x = chunkIndex % ChunkXCount(), z = chunkIndex / ChunkXCount();
  LinkLayers(chunkIndex);
  for (const EDir dir : kStraightDirs) {
    if (x + OffsetOf(dir).x < ChunkXCount() && z + OffsetOf(dir).z < ChunkZCount())
      LinkLayers(x + OffsetOf(dir).x + (z + OffsetOf(dir).z) * ChunkXCount());
  }
  // Relinking appends and leaves the old links behind. With 1000 links stored, 501 dead ones set
  // off a rebuild.
  if (_unusedLayerLinks > _layerLinks.size() / 2) LinkAll();
}

void ChunkedNavigation::LinkAll() {
  _layerLinks.clear();
  _unusedLayerLinks = 0;
  // Without this, LinkLayers would count the links just cleared as dead.
  for (LayerEntry& layer : _layerTable) layer.linkEnds = {};
  for (uint32_t chunkIndex = 0; chunkIndex < _chunkTable.size(); ++chunkIndex) LinkLayers(chunkIndex);
}

void ChunkedNavigation::LinkLayers(uint32_t chunkIndex) {
  const ChunkEntry& chunk = _chunkTable[chunkIndex];
  const uint32_t x = chunkIndex % ChunkXCount(), z = chunkIndex / ChunkXCount();
  for (uint32_t key = chunk.firstLayer; key < chunk.firstLayer + chunk.layerCount; ++key) {
    LayerEntry& layer = _layerTable[key];
    _unusedLayerLinks += layer.linkEnds.back();
    layer.firstLink = static_cast<uint32_t>(_layerLinks.size());
    layer.unloadedExits = 0;
    for (const EDir dir : kStraightDirs) {
      const uint32_t leaving = _layerEdges[key][static_cast<int>(dir)];
      const uint32_t nextX = x + OffsetOf(dir).x, nextZ = z + OffsetOf(dir).z;
      if (leaving != 0 && nextX < ChunkXCount() && nextZ < ChunkZCount()) {
        const uint32_t nextIndex = nextX + nextZ * ChunkXCount();
        const ChunkEntry& next = _chunkTable[nextIndex];
        const int entering = static_cast<int>(GetOppositeDir(dir));
        // Remembers that this way leads into a chunk not yet loaded, which has no layers to link.
        // When that chunk is taken, LinkAround comes back here and the bit goes.
        if (!next.loaded) layer.unloadedExits |= 1 << static_cast<int>(dir);
        for (uint32_t other = next.firstLayer; other < next.firstLayer + next.layerCount; ++other) {
          // A link needs an opening on both sides of the border: exits 0b0110 here and 0b0011
          // there cross at position 1. Its cost is that of the cheapest cell entered, so the way
          // back may cost something else.
          if (const uint32_t crossings = leaving & _layerEdges[other][entering]; crossings != 0)
            _layerLinks.push_back({other, CheapestCrossing(_edgeCostTable[nextIndex][entering], crossings)});
        }
      }
      // A running total, so a direction's links lie between the previous value and this one: 2, 0,
      // 1 and 0 links are stored as 2, 2, 3, 3. This needs kStraightDirs to follow the numbers of
      // EDir.
      layer.linkEnds[static_cast<int>(dir)] = static_cast<uint32_t>(_layerLinks.size() - layer.firstLink);
    }
  }
}

uint32_t ChunkedNavigation::LayerKey(uint32_t chunkIndex, const ChunkLayer* layer) const {
  const ChunkEntry& entry = _chunkTable[chunkIndex];
  for (uint32_t key = entry.firstLayer; key < entry.firstLayer + entry.layerCount; ++key) {
    if (_layerObjects[key] == layer) return key;
  }
  return INVALID_ID;
}

ChunkLayer* ChunkedNavigation::GetLayerByPos(uint32_t x, uint32_t z) {
  const Chunk* chunk = GetChunkByPos(x, z);
  return chunk ? chunk->GetLayer(x % CHUNK_SIZE, z % CHUNK_SIZE) : nullptr;
}

bool ChunkedNavigation::GetChunkAndLayer(uint32_t x, uint32_t z, Ref<Chunk>& chunk, Ref<ChunkLayer>& layer) {
  chunk = GetChunkByPos(x, z);
  layer = chunk ? GetLayerByPos(x, z) : nullptr;
  return static_cast<bool>(layer);
}

// May answer a disabled layer, as the index runs over all of the chunk's layers. An id kept across
// Update can name another piece or none, since pieces are numbered anew.
ChunkLayer* ChunkedNavigation::GetChunkLayer(uint32_t layerID) {
  const Chunk* chunk = layerID == INVALID_ID ? nullptr : GetChunk(LayerIDToChunkX(layerID), LayerIDToChunkZ(layerID));
  const uint32_t index = LayerIDToLayerIndex(layerID);
  return chunk && index < chunk->Layers().size() ? chunk->Layers()[index].Get() : nullptr;
}

const Cell* ChunkedNavigation::GetCell(uint32_t x, uint32_t z) {
  // Checks both coordinates first: in a grid 80 cells wide, x = 80 would otherwise fall into
  // column 0 of the next row of chunks. Coordinates that wrapped below zero are refused as well.
  Chunk* chunk =
      x < _cellXCount && z < _cellZCount ? GetChunk(x / CHUNK_SIZE + z / CHUNK_SIZE * ChunkXCount()) : nullptr;
  return chunk ? chunk->GetCell(LocalIndex(x, z)) : nullptr;
}

const std::vector<Cell>& ChunkedNavigation::GetAllCells() {
  // The list is a member that each call fills anew, so a reference from an earlier call changes
  // with it. Cells come chunk by chunk, not in rows of the grid, and only from chunks already
  // loaded.
  std::vector<Cell>& all = _allcells;
  all.clear();
  for (const Ref<Chunk>& chunk : _allChunks) {
    for (uint32_t index = 0; chunk && index < chunk->Cells().size(); ++index) {
      // Chunks at the high edges are filled up with cells that lie outside the grid.
      const bool inside = chunk->ChunkX() * CHUNK_SIZE + index % CHUNK_SIZE < _cellXCount &&
                          chunk->ChunkZ() * CHUNK_SIZE + index / CHUNK_SIZE < _cellZCount;
      if (inside) all.push_back(chunk->Cells()[index]);
    }
  }
  return all;
}

int ChunkedNavigation::GetLoadedChunkCount() const {
  return static_cast<int>(std::ranges::count_if(_allChunks, [](const Ref<Chunk>& chunk) { return chunk != nullptr; }));
}

bool ChunkedNavigation::InLayers(uint32_t x, uint32_t z, const std::vector<uint32_t>& layerIDs) {
  return std::ranges::any_of(layerIDs, [&](uint32_t id) { return InLayer(x, z, GetChunkLayer(id)); });
}

// Tells whether a list was given, not whether a cell changed; RemoveBlocks answers the latter.
bool ChunkedNavigation::AddBlocks(const std::optional<std::vector<uint32_t>>& cellIDs) {
  if (cellIDs) ChangeBlocks(*cellIDs, &Chunk::AddBlock);
  return cellIDs.has_value();
}

bool ChunkedNavigation::RemoveBlocks(const std::optional<std::vector<uint32_t>>& cellIDs) {
  return cellIDs && ChangeBlocks(*cellIDs, &Chunk::RemoveBlock);
}

bool ChunkedNavigation::ChangeBlocks(const std::vector<uint32_t>& cellIDs, bool (Chunk::*change)(uint32_t)) {
  bool changed = false;
  for (const uint32_t id : cellIDs) {
    const Ref<Chunk> chunk = GetChunkByCellID(id);
    if (!chunk || !((*chunk).*change)(CellIDToChunkCellIndex(id))) continue;
    changed = true;
    const uint32_t x = CellIDToCellX(id), z = CellIDToCellZ(id);
    // The cell table follows at once, while the layers wait for Update. An entry that holds no
    // cell is left alone.
    if (CellEntry* const entry = z < _cellZCount ? &_cellTable[CellKey(x, z)] : nullptr; entry && entry->Present())
      entry->stamp = chunk->Cells()[CellIDToChunkCellIndex(id)].CanWalk() ? CellEntry::kFree : CellEntry::kBlocked;
    if (std::ranges::find(_dirtyChunks, chunk) == _dirtyChunks.end()) _dirtyChunks.push_back(chunk);
  }
  return changed;
}

void ChunkedNavigation::Update() {
  if (_dirtyChunks.empty()) return;
  for (const Ref<Chunk>& chunk : _dirtyChunks) {
    chunk->UpdateLayers();
    // A dirty chunk may have been replaced in its slot since; then the slot's layers are the new chunk's.
    const uint32_t chunkIndex = chunk->ChunkX() + chunk->ChunkZ() * ChunkXCount();
    if (chunkIndex < _allChunks.size() && _allChunks[chunkIndex] == chunk) {
      TakeLayers(chunkIndex);
      LinkAround(chunkIndex);
    }
  }
  _dirtyChunks.clear();
  // With over half the entries abandoned, all runs are laid out anew from key 0. LinkAll waits
  // until every chunk has its run, because links store keys.
  if (_unusedLayerEntries > _layerTable.size() / 2) {
    _layerTable.clear();
    _layerMarks.clear();
    _layerObjects.clear();
    _layerEdges.clear();
    _unusedLayerEntries = 0;
    // With capacity 0 a chunk that has layers asks for a new run, and with layerCount 0 TakeLayers
    // does not read the entries just cleared.
    for (ChunkEntry& entry : _chunkTable) entry.firstLayer = entry.capacity = entry.layerCount = 0;
    for (uint32_t chunkIndex = 0; chunkIndex < _allChunks.size(); ++chunkIndex) TakeLayers(chunkIndex);
    LinkAll();
  }
  // Called last, with the tables complete and the dirty list empty, so blocks changed in the
  // callback wait for the next Update.
  if (onBlockChanged) onBlockChanged();
}

// A cell that cannot be found counts as not blocked here, but as blocked in IsCellBlocked.
bool ChunkedNavigation::CellInBlock(uint32_t id) {
  const Cell* cell = GetCell(id);
  return cell && !cell->CanWalk();
}

bool ChunkedNavigation::IsCellBlocked(uint32_t x, uint32_t z) {
  // Both tests are needed: a layer that its blockers did not cut apart still holds the blocked
  // cells.
  const Cell* cell = GetLayerByPos(x, z) ? GetCell(x, z) : nullptr;
  return !cell || !cell->CanWalk();
}

// Takes the free cell at the least squared distance. The strict comparison keeps the first of
// equals, so with all four side neighbours free the one at x - 1 wins. When nothing is found,
// position stays the cell asked for. The two unnamed arguments have no effect.
bool ChunkedNavigation::GetNearCellNotBlocked(uint32_t x, uint32_t z, uint32_t, uint32_t, Vec2& position) {
  constexpr int kReach = 5;
  position = {x, z};
  if (!IsCellBlocked(x, z)) return true;
  int nearest = INT32_MAX;
  for (int dx = -kReach; dx < kReach; ++dx) {
    for (int dz = -kReach; dz < kReach; ++dz) {
      if (dx * dx + dz * dz >= nearest || IsCellBlocked(x + dx, z + dz)) continue;
      nearest = dx * dx + dz * dz;
      position = {x + dx, z + dz};
    }
  }
  return nearest != INT32_MAX;
}

CellPath ChunkedNavigation::GetNeighborCells(const std::vector<Cell>& cells) {
  // Keyed by id, so a cell next to several of the given ones appears once. Given cells that touch
  // each other are in the result too, and so are blocked ones.
  OrderedMap<uint32_t, Cell> neighbors;
  for (const Cell& cell : cells) {
    for (const Offset2 offset : NEIGHBOR_OFFSET_8) {
      const Cell* neighbor = GetCell(CellIDToCellX(cell.cellID) + offset.x, CellIDToCellZ(cell.cellID) + offset.z);
      if (neighbor) neighbors.TryAdd(neighbor->cellID, *neighbor);
    }
  }
  return neighbors.empty() ? CellPath() : neighbors.Values();
}

namespace {

using Grid = ChunkedNavigation;
using U = uint32_t;

// The strings are the names that callers through reflection use. GetChunk appears twice, and
// Overload picks the signature: one chunk index, or two chunk coordinates.
void DescribeGrid(reflect::ClassBuilder<Grid>& grid) {
  grid.Constructor<>()
      .Method("Init", &Grid::Init, Defaults(""))
      .Method("CreateFromTexture",
              [](Grid& self, ImageTexture& texture, int step) { self.CreateFromTexture(texture.Pixels(), step); })
      .Method("GetChunk", Overload<U>(&Grid::GetChunk))
      .Method("GetChunk", Overload<U, U>(&Grid::GetChunk))
      .Method("Release", &Grid::Release)
      .Method("SetChunk", &Grid::SetChunk)
      .Method("GetChunkByPos", &Grid::GetChunkByPos)
      .Method("GetChunkByCellID", &Grid::GetChunkByCellID)
      .Method("GetChunkAndLayer", &Grid::GetChunkAndLayer)
      .Method("GetChunkLayer", &Grid::GetChunkLayer)
      .Method("GetAllCells", &Grid::GetAllCells)
      .Method("GetLoadedChunkCount", &Grid::GetLoadedChunkCount)
      .Method("ToCellX", &Grid::ToCellX)
      .Method("ToCellZ", &Grid::ToCellZ)
      .Method("ToCellID", &Grid::ToCellID)
      .Method("CellIDToCellX", &Grid::CellIDToCellX)
      .Method("CellIDToCellZ", &Grid::CellIDToCellZ)
      .Method("CellIDToChunkCellIndex", &Grid::CellIDToChunkCellIndex)
      .Method("CellInChunks", &Grid::CellInChunks)
      .Method("InLayer", &Grid::InLayer)
      .Method("InLayers", &Grid::InLayers)
      .Property("CellXCount", &Grid::CellXCount)
      .Property("CellZCount", &Grid::CellZCount)
      .Property("ChunkSize", &Grid::ChunkSize)
      .Property("ChunkXCount", &Grid::ChunkXCount)
      .Property("ChunkZCount", &Grid::ChunkZCount)
      .Property("ChunkCount", &Grid::ChunkCount)
      .Property("InvCellSize", &Grid::InvCellSize)
      .StaticField("LAYER_OUT_RECT_FACTOR_ENABLE", &Grid::LAYER_OUT_RECT_FACTOR_ENABLE)
      .StaticField("LAYER_OUT_RECT_FACTOR", &Grid::LAYER_OUT_RECT_FACTOR)
      .StaticField("CELL_OUT_RECT_FACTOR_ENABLE", &Grid::CELL_OUT_RECT_FACTOR_ENABLE)
      .StaticField("CELL_OUT_RECT_FACTOR", &Grid::CELL_OUT_RECT_FACTOR)
      .StaticField("STEP_LAYER_COUNT", &Grid::STEP_LAYER_COUNT)
      .StaticField("FINDEPATHSTEP2_CALL_INTERVAL", &Grid::FINDEPATHSTEP2_CALL_INTERVAL)
      .StaticField("ISLAND_AREA", &Grid::ISLAND_AREA)
      .StaticField("IGNORE_ISLAND", &Grid::IGNORE_ISLAND)
      .StaticField("HEIGHT_PASS_HIGH", &Grid::HEIGHT_PASS_HIGH)
      .StaticField("HEIGHT_PASS_LOW", &Grid::HEIGHT_PASS_LOW);
}

void DescribeSearches(reflect::ClassBuilder<Grid>& grid) {
  grid.Method("FindChunkPath", Overload<U, U, U, U>(&Grid::FindChunkPath))
      .Method("GetLayerWays", Overload<U, U, U, U>(&Grid::GetLayerWays))
      .Method("GetLayerWays", Overload<U, U, U, U, const ChunkPath&>(&Grid::GetLayerWays))
      .Method("FindCellPath2", &Grid::FindCellPath2)
      .Method("FindPathStep2", &Grid::FindPathStep2)
      .Method("FindPath", &Grid::FindPath)
      .Method("FindPathSync2", &Grid::FindPathSync2)
      .Method("CreateFindPathMapContext", &Grid::CreateFindPathMapContext)
      .Method("FindPathForMapStep", &Grid::FindPathForMapStep)
      .Method("ClearPath", &Grid::ClearPath)
      .Method("IsPathFinding", &Grid::IsPathFinding)
      .Method("AddBlocks", &Grid::AddBlocks)
      .Method("RemoveBlocks", &Grid::RemoveBlocks)
      .Method("Update", &Grid::Update)
      .Method("CellInBlock", &Grid::CellInBlock)
      .Method("IsCellBlocked", &Grid::IsCellBlocked)
      .Method("GetNearCellNotBlocked", &Grid::GetNearCellNotBlocked)
      .Method("GetNeighborCells", &Grid::GetNeighborCells)
      .Method("UpdateBlockPath", [](Grid& self, const reflect::Value&) { return self.UpdateBlockPath(); })
      .Field("onBlockChanged", &Grid::onBlockChanged)
      .Field("pathLayers", &Grid::pathLayers, reflect::kUnstored)
      .Field("layerWays", &Grid::layerWays, reflect::kUnstored)
      .Field("pathCells", &Grid::pathCells, reflect::kUnstored)
      .Field("pathHandle", &Grid::pathHandle, reflect::kUnstored);
  // Scripts may call these; `Update` does all the work that their names promise.
  for (const char* name : {"UpdateCellsForBlockChange", "UpdateCell", "UpdateLayer", "UpdateEdges"}) {
    grid.Method(name, [](Grid&, const reflect::Value&) {});
  }
}

}  // namespace

void DescribeChunkedNavigation(reflect::Registry& types) {
  // The id is the only field of a cell registered here, and it is read-only.
  types.Struct<Cell>("Navigation.Cell").Field("cellID", &Cell::cellID, reflect::kReadOnly).Copied();
  types.Struct<LayerWay>("Navigation.LayerWay").Copied();
  types.Class<Chunk>("Navigation.Chunk");
  types.Class<ChunkLayer>("Navigation.ChunkLayer");
  types.Class<PathHandle>("Navigation.PathHandle");
  types.Class<FindPathMapContext>("Navigation.FindPathMapContext");
  reflect::ClassBuilder<Grid> grid = types.Class<Grid>("ChunkedNavigation");
  DescribeGrid(grid);
  DescribeSearches(grid);
}

}  // namespace quorvel::nav
