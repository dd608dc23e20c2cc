#pragma once

#include "engine/base/lifetime/event.h"
#include "engine/base/math/math.h"
#include "engine/reflect/forward.h"
#include "navigation/chunks/frontier.h"
#include "navigation/chunks/path_handle.h"
#include "navigation/files/chunk_file.h"

namespace quorvel {
class Bitmap;
class ImageTexture;
}  // namespace quorvel

namespace quorvel::nav {

/// A rectangle of chunks; the maxima are outside it.
struct ChunkRange {
  uint32_t xMin = 0, zMin = 0, xMax = 0, zMax = 0;
};

/// A stage's cells in chunks, which load when first needed, and the search over them: first from layer to layer, then
/// from cell to cell, a few layers a step. Main thread only. At most 256 by 256 chunks.
///
/// Pointers to chunks, layers and cells are null where there is none, and hold until the next `Init` or `Release`.
class ChunkedNavigation : public Object {
 public:
  /// The estimate of a layer, or a cell, outside the rectangle between a search's ends is multiplied by these.
  static inline bool LAYER_OUT_RECT_FACTOR_ENABLE = true;
  static inline float LAYER_OUT_RECT_FACTOR = 2;
  static inline bool CELL_OUT_RECT_FACTOR_ENABLE = true;
  static inline float CELL_OUT_RECT_FACTOR = 2;
  /// Layers to a step, and frames between the guide line's steps.
  static inline int STEP_LAYER_COUNT = 5;
  static inline int FINDEPATHSTEP2_CALL_INTERVAL = 0;
  /// `CreateFromTexture` drops walkable regions of at most this many cells.
  static inline int ISLAND_AREA = 10;
  /// Only scripts read these.
  static inline bool IGNORE_ISLAND = true;
  static inline int HEIGHT_PASS_HIGH = 1;
  static inline int HEIGHT_PASS_LOW = -1;

  // The grid

  /// Starts from empty chunks, and answers whether the file at `path` can fill them. The size must be `CHUNK_SIZE`.
  bool Init(uint32_t cellXCount, uint32_t cellZCount, uint32_t chunkSize, std::string_view path = {});
  /// Keeps the counts, the file and the last path.
  void Release();
  /// Like `ChunkedNavigationHelper::CreateFromTexture`, but a diagonal step needs a way round one of its corners.
  void CreateFromTexture(const Bitmap& texture, int passStep);

  uint32_t CellXCount() const { return _cellXCount; }
  uint32_t CellZCount() const { return _cellZCount; }
  uint32_t ChunkSize() const { return CHUNK_SIZE; }
  uint32_t ChunkXCount() const { return _chunkXCount; }
  uint32_t ChunkZCount() const { return _chunkZCount; }
  uint32_t ChunkCount() const { return ChunkXCount() * ChunkZCount(); }
  /// Positions given to `ToCellX` and `ToCellZ` are in cells.
  float InvCellSize() const { return 1; }

  Chunk* GetChunk(uint32_t chunkIndex) {
    Chunk* loaded = chunkIndex < _allChunks.size() ? _allChunks[chunkIndex].Get() : nullptr;
    return loaded ? loaded : LoadChunk(chunkIndex);
  }
  Chunk* GetChunk(uint32_t chunkX, uint32_t chunkZ) {
    return chunkX < ChunkXCount() && chunkZ < ChunkZCount() ? GetChunk(chunkX + chunkZ * ChunkXCount()) : nullptr;
  }
  /// A chunk outside the grid is logged and not stored.
  void SetChunk(const Ref<Chunk>& chunk);
  Chunk* GetChunkByPos(uint32_t x, uint32_t z) { return GetChunk(x / CHUNK_SIZE, z / CHUNK_SIZE); }
  Chunk* GetChunkByCellID(uint32_t id) { return GetChunkByPos(CellIDToCellX(id), CellIDToCellZ(id)); }
  /// The enabled layer that holds the cell.
  ChunkLayer* GetLayerByPos(uint32_t x, uint32_t z);
  bool GetChunkAndLayer(uint32_t x, uint32_t z, Ref<Chunk>& chunk, Ref<ChunkLayer>& layer);
  ChunkLayer* GetChunkLayer(uint32_t layerID);
  /// Cells change only through the grid, which keeps its search tables in step with them.
  const Cell* GetCell(uint32_t x, uint32_t z);
  const Cell* GetCell(uint32_t id) { return GetCell(CellIDToCellX(id), CellIDToCellZ(id)); }
  /// These two load nothing. The list is refilled by the next call.
  const std::vector<Cell>& GetAllCells();
  int GetLoadedChunkCount() const;

  /// Clamped into the grid.
  uint32_t ToCellX(float x) const {
    return std::min(ToInt<uint32_t>(x * InvCellSize()), std::max(_cellXCount, 1u) - 1);
  }
  uint32_t ToCellZ(float z) const {
    return std::min(ToInt<uint32_t>(z * InvCellSize()), std::max(_cellZCount, 1u) - 1);
  }
  uint32_t ToCellID(uint32_t x, uint32_t z) const { return x + z * _cellXCount; }
  uint32_t CellIDToCellX(uint32_t id) const { return Remainder(id, _cellXCount); }
  uint32_t CellIDToCellZ(uint32_t id) const { return Divide(id, _cellXCount); }
  uint32_t CellIDToChunkCellIndex(uint32_t id) const { return LocalIndex(CellIDToCellX(id), CellIDToCellZ(id)); }
  bool CellInChunks(uint32_t x, uint32_t z, uint32_t chunkXMin, uint32_t chunkXMax, uint32_t chunkZMin,
                    uint32_t chunkZMax) const {
    return x / CHUNK_SIZE >= chunkXMin && x / CHUNK_SIZE < chunkXMax && z / CHUNK_SIZE >= chunkZMin &&
           z / CHUNK_SIZE < chunkZMax;
  }
  bool InLayer(uint32_t x, uint32_t z, const ChunkLayer* layer) const {
    return layer && x / CHUNK_SIZE == layer->ChunkX() && z / CHUNK_SIZE == layer->ChunkZ() &&
           layer->HasMask(LocalIndex(x, z));
  }
  bool InLayers(uint32_t x, uint32_t z, const std::vector<uint32_t>& layerIDs);

  // Blockers. They are counted for each cell; the layers follow at the next `Update`.

  bool AddBlocks(const std::optional<std::vector<uint32_t>>& cellIDs);
  /// True when any of the cells is free afterwards.
  bool RemoveBlocks(const std::optional<std::vector<uint32_t>>& cellIDs);
  void Update();
  bool CellInBlock(uint32_t id);
  /// Also true for a cell that is not walkable at all.
  bool IsCellBlocked(uint32_t x, uint32_t z);
  /// Looks from -5 to +4 cells around; the other cell plays no part.
  bool GetNearCellNotBlocked(uint32_t x, uint32_t z, uint32_t otherX, uint32_t otherZ, Vec2& position);
  CellPath GetNeighborCells(const std::vector<Cell>& cells);

  Callback<void()> onBlockChanged;

  // Searches

  ChunkPath FindChunkPath(uint32_t beginX, uint32_t beginZ, uint32_t endX, uint32_t endZ);
  LayerWays GetLayerWays(uint32_t beginX, uint32_t beginZ, uint32_t endX, uint32_t endZ);
  LayerWays GetLayerWays(uint32_t beginX, uint32_t beginZ, uint32_t endX, uint32_t endZ, const ChunkPath& layers) const;
  /// Stays inside the chunks, and also ends at the first cell of the target layer, if there is one.
  CellPath FindCellPath2(uint32_t beginID, uint32_t endID, uint32_t targetLayerID, uint32_t chunkXMin,
                         uint32_t chunkXMax, uint32_t chunkZMin, uint32_t chunkZMax);
  /// The cells through the handle's next `STEP_LAYER_COUNT` layers; a step that fails still moves the handle on.
  CellPath FindPathStep2(const Ref<PathHandle>& handle);

  /// Starts the grid's own request and runs its first step.
  const std::vector<Cell>& FindPath(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ);
  /// Runs it to the end; after a step that fails the path stops short.
  const std::vector<Cell>& FindPathSync2(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ);
  /// `FindPath` again between the ends of `pathCells`.
  CellPath UpdateBlockPath();
  bool IsPathFinding() const { return pathHandle->IsActive(); }
  void ClearPath();

  Ref<FindPathMapContext> CreateFindPathMapContext(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ);
  /// True once the context is finished.
  bool FindPathForMapStep(const Ref<FindPathMapContext>& context);

  ChunkPath pathLayers{std::in_place};
  LayerWays layerWays{std::in_place};
  std::vector<Cell> pathCells;
  Ref<PathHandle> pathHandle = MakeRef<PathHandle>();

 private:
  static uint32_t LocalIndex(uint32_t x, uint32_t z) { return x % CHUNK_SIZE + z % CHUNK_SIZE * CHUNK_SIZE; }

  Chunk* LoadChunk(uint32_t chunkIndex);
  /// Copies what the searches read of the chunk in the slot into the grid's tables.
  void TakeChunk(uint32_t chunkIndex);
  /// Copies the enabled layers of the chunk in the slot, in their order, into the layer table.
  void TakeLayers(uint32_t chunkIndex);
  /// Where a layer of the chunk in the slot stands in the layer table; `INVALID_ID` when it is not enabled.
  uint32_t LayerKey(uint32_t chunkIndex, const ChunkLayer* layer) const;
  bool ChangeBlocks(const std::vector<uint32_t>& cellIDs, bool (Chunk::*change)(uint32_t));
  ChunkPath FindChunkPath(uint32_t startKey, uint32_t endKey);
  ChunkRange GetChunkRange(std::span<const LayerWay> ways) const;
  /// The cells from the cell search's start to its node `last`, and then `goal`. Out of line: written into the search,
  /// it takes registers from the search's loop.
  [[gnu::noinline]] std::vector<Cell> CellPathTo(uint32_t last, uint32_t goal);
  void BeginRequest(uint32_t startX, uint32_t startZ, uint32_t endX, uint32_t endZ);

  uint32_t _cellXCount = 0;
  uint32_t _cellZCount = 0;
  uint32_t _chunkXCount = 0;
  uint32_t _chunkZCount = 0;
  std::vector<Ref<Chunk>> _allChunks;
  ChunkLoader _chunkLoader;
  std::vector<Cell> _allcells;
  std::vector<Ref<Chunk>> _dirtyChunks;
  /// The open sets in the order in which the searches take from them.
  Frontier<LayerNode, &LayerNode::NavParentID, LayerOrder> _layerFrontier;
  Frontier<CellNode, &CellNode::ParentID, CellOrder> _cellFrontier;
  /// The open layer, or cell, to expand next, taken out of its frontier.
  uint32_t GetLayerMinF() { return _layerFrontier.CloseBest(); }
  uint32_t GetCellMinF() { return _cellFrontier.CloseBest(); }
  /// Gives an open layer, or cell, the way over `parent` when that lowers its G, and so its F, to `g`.
  void UpdateNavF(uint32_t layer, uint32_t parent, uint32_t parentKey, float g) {
    _layerFrontier.Relax(layer, parent, g, [parentKey](LayerNode& node) { node.parentKey = parentKey; });
  }
  void UpdateF(uint32_t cell, uint32_t parent, float g, uint8_t knownSteps) {
    _cellFrontier.Relax(cell, parent, g, [knownSteps](CellNode& node) { node.knownSteps = knownSteps; });
  }

  // What the searches read, in tables over the whole grid that the chunks fill as they come and that follow their
  // blocks and layers: a search walks arrays rather than objects.

  /// A cell's place in the cell table: row by row over whole chunks, so that a neighbour is a fixed step away.
  uint32_t CellStride() const { return ChunkXCount() * CHUNK_SIZE; }
  uint32_t CellKey(uint32_t x, uint32_t z) const { return x + z * CellStride(); }
  uint32_t CellKeyToCellX(uint32_t key) const { return key % CellStride(); }
  uint32_t CellKeyToCellZ(uint32_t key) const { return key / CellStride(); }

  /// One cell, by its `CellKey`, with what the cell search marks on it, 8 bytes in all: one read tells a step whether
  /// the cell is there, walkable, closed or open, and which node is its own.
  struct CellEntry {
    /// Below the searches' stamps: no chunk with the cell is loaded; the cell is not walkable; it is walkable and in
    /// neither set of the cell search.
    static constexpr uint16_t kAbsent = 0, kBlocked = 1, kFree = 2;

    bool Present() const { return stamp != kAbsent; }
    bool Walkable() const { return stamp >= kFree; }

    uint8_t cost = 0;
    uint8_t passMask = 0;
    /// `kAbsent`, `kBlocked` or `kFree`, or the stamp of the cell search's open or closed set that holds it.
    uint16_t stamp = kAbsent;
    /// The cell search's node, which counts only while `stamp` is that search's.
    uint32_t node = INVALID_ID;
  };
  std::vector<CellEntry> _cellTable;
  /// Empties the cell search's sets with new stamps; when the 16-bit stamps run out, every cell's goes back to free.
  void RenewCellSets();
  /// One enabled layer, its chunk's place taken from its id; the layer itself is at the same place in `_layerObjects`,
  /// its edge masks in `_layerEdges` and what the layer search marks on it in `_layerMarks`.
  struct LayerEntry {
    uint8_t chunkX = 0, chunkZ = 0;
    /// The directions, by `EDir` bit, in which the layer can be left into a chunk of the grid that is not loaded: the
    /// layer search loads it when it first comes to that direction.
    uint8_t unloadedExits = 0;
    /// Its links to the layers of the next chunks are `_layerLinks` from `firstLink`; those of direction d end
    /// `linkEnds[d]` after it.
    uint32_t firstLink = 0;
    std::array<uint32_t, 4> linkEnds{};
  };
  /// Apart from the rest, as the layer search reads this of every layer that it meets: 8 to a cache line.
  struct LayerMark {
    /// The layer search's node, which counts only while `stamp` is that search's.
    uint32_t searchNode = INVALID_ID;
    uint32_t stamp = 0;
  };
  std::vector<LayerEntry> _layerTable;
  std::vector<LayerMark> _layerMarks;
  std::vector<ChunkLayer*> _layerObjects;
  std::vector<std::array<uint16_t, 4>> _layerEdges;
  /// A step from a layer into a layer of the next chunk that they share an edge with.
  struct LayerLink {
    uint32_t key;
    /// The cost of the cheapest cell of the other layer where the two meet.
    float cost;
  };
  /// The links of every layer, in the order in which the layer search meets them: by direction, then by key. A layer's
  /// links are made anew when its chunk or a next one takes its layers; the old ones are left behind until they are
  /// half the list, when every layer is linked afresh.
  std::vector<LayerLink> _layerLinks;
  size_t _unusedLayerLinks = 0;
  /// Links the layers of the chunk in the slot, and those of the chunks beside it, to the layers around them.
  void LinkAround(uint32_t chunkIndex);
  void LinkLayers(uint32_t chunkIndex);
  /// Links every layer afresh, leaving nothing behind.
  void LinkAll();
  /// The layers of one chunk slot in the layer table.
  struct ChunkEntry {
    uint32_t firstLayer = 0;
    uint16_t layerCount = 0, capacity = 0;
    bool loaded = false;
    /// Whether each of its cells in the grid has the id of its place, so that a path can be made from the cell table.
    bool placeIds = false;
  };
  std::vector<ChunkEntry> _chunkTable;
  /// The costs along each chunk's edges, by chunk slot.
  std::vector<std::array<std::array<uint8_t, CHUNK_SIZE>, 4>> _edgeCostTable;
  /// Layer entries left behind by chunks whose layers no longer fit in their place.
  size_t _unusedLayerEntries = 0;
  /// The open and closed sets of each search, held by the stamps of the table entries.
  StampSet _layerOpenCache, _layerCloseCache;
  StampSet _cellOpenCache, _cellCloseCache;
  /// Which chunks of a cell search's rectangle it has asked the grid for.
  std::vector<bool> _windowFetched;
};

void DescribeChunkedNavigation(reflect::Registry& types);

}  // namespace quorvel::nav
