#pragma once

#include <span>
#include <vector>

#include "engine/base/lifetime/ref.h"
#include "navigation/chunks/directions.h"

namespace quorvel::nav {

/// Flags in 32-bit words, lowest bit first.
class BitMask {
 public:
  static constexpr uint32_t UINT_BIT = 32;

  explicit BitMask(uint32_t bits = kChunkCells) : _words((bits + UINT_BIT - 1) / UINT_BIT) {}
  explicit BitMask(std::vector<uint32_t> words) : _words(std::move(words)) {}
  /// Bit i set for each true flag i, in as few words as hold them all.
  static BitMask ToMask(std::span<const bool> flags);

  /// False beyond the mask.
  bool HasMask(uint32_t index) const {
    return index / UINT_BIT < _words.size() && _words[index / UINT_BIT] >> index % UINT_BIT & 1;
  }
  bool SetMask(uint32_t index, bool value);
  /// Whether the two share a set bit; false for masks of different lengths, or both empty.
  static bool HaveIntersection(const BitMask& a, const BitMask& b);
  const std::vector<uint32_t>& Words() const { return _words; }

 private:
  std::vector<uint32_t> _words;
};

struct Cell {
  /// Whether diagonal steps count.
  static inline bool PASS_8 = true;

  Cell(uint32_t cellID = INVALID_ID, uint8_t cost = 0, uint8_t passMask = 0)
      : cellID(cellID), cost(cost), passMask(passMask) {}

  /// How many blockers cover it.
  uint8_t BlockRef() const { return _blockRef; }
  bool CanWalk() const { return _blockRef == 0; }
  bool CanPass(EDir dir) const { return CanPass(dir, dir); }
  bool CanPass(EDir a, EDir b) const;
  void SetPass(EDir a, EDir b, bool value);
  /// The pass bits that count now.
  uint8_t OpenSteps() const { return PASS_8 ? passMask : passMask & 0x0f; }

  /// Both answer the new count, which stays within 0..255 with a warning.
  uint8_t AddBlock();
  uint8_t RemoveBlock();

  /// x + z times the grid's width.
  uint32_t cellID;
  /// What a step into this cell costs for each unit of its length.
  uint8_t cost;
  /// Bit i allows the step by `NEIGHBOR_OFFSET_8[i]`.
  uint8_t passMask;

 private:
  uint8_t _blockRef = 0;
};

/// The cells of one chunk that are connected inside it.
class ChunkLayer : public Object {
 public:
  ChunkLayer(uint32_t id, BitMask cells) : _id(id), _layerMask(std::move(cells)) {}

  uint32_t ID() const { return _id; }
  uint32_t ChunkX() const { return LayerIDToChunkX(_id); }
  uint32_t ChunkZ() const { return LayerIDToChunkZ(_id); }
  uint32_t Index() const { return LayerIDToLayerIndex(_id); }

  const BitMask& LayerMask() const { return _layerMask; }
  bool HasMask(uint32_t localIndex) const { return _layerMask.HasMask(localIndex); }
  /// Bit p is set when the layer can be left at position p of that edge; 0 for no direction.
  uint32_t EdgeMask(EDir edge) const { return IsStraight(edge) ? _edgeMask[static_cast<int>(edge)] : 0; }
  void UpdateEdgeMask(std::span<const Cell> cells);

  /// Blockers have cut it up, and its `children` stand in for it.
  bool IsDisable() const { return !children.empty(); }

  std::vector<Ref<ChunkLayer>> children;

 private:
  uint32_t _id;
  BitMask _layerMask;
  std::array<uint32_t, 4> _edgeMask{};
};

/// From one layer's chunk to the other's; none unless the chunks share an edge.
EDir GetDir(const ChunkLayer& from, const ChunkLayer& to);
/// The positions along their shared edge at which two layers can be crossed.
uint32_t Crossings(const ChunkLayer& from, const ChunkLayer& to);
inline bool IsLayersLinked(const ChunkLayer& a, const ChunkLayer& b) { return Crossings(a, b) != 0; }
/// In chunks.
float LayerDistance(const ChunkLayer& a, const ChunkLayer& b);

/// 16 by 16 cells, row by row, with their layers.
class Chunk : public Object {
 public:
  Chunk(uint32_t chunkX, uint32_t chunkZ, std::vector<Cell> cells, std::vector<Ref<ChunkLayer>> layers,
        std::vector<bool> mask);

  uint32_t ChunkX() const { return _chunkX; }
  uint32_t ChunkZ() const { return _chunkZ; }
  // No grid is kept: a chunk read from a file has none, and the grid that holds one finds its slot from these two.
  /// The builder's layers, then the pieces of those that blockers have cut up.
  std::span<const Ref<ChunkLayer>> Layers() const { return _layers; }
  std::span<const Ref<ChunkLayer>> BaseLayers() const { return Layers().first(OriginalLayerCount()); }
  size_t OriginalLayerCount() const { return _originalLayerCount; }
  std::span<const Cell> Cells() const { return _cells; }
  /// The builder's walkable flags, kept only to be saved again.
  const std::vector<bool>& Mask() const { return _mask; }

  Cell* GetCell(uint32_t localIndex) { return localIndex < _cells.size() ? &_cells[localIndex] : nullptr; }
  /// The cost of the cell at `position` along one of its edges, kept together for the layer search.
  uint8_t EdgeCost(EDir edge, uint32_t position) const { return _edgeCosts[static_cast<int>(edge)][position]; }
  /// The enabled layer that holds the cell, or null.
  ChunkLayer* GetLayer(uint32_t localX, uint32_t localZ) const;

  /// Whether the cell has just become blocked, or is free afterwards.
  bool AddBlock(uint32_t localIndex);
  bool RemoveBlock(uint32_t localIndex);
  bool IsBlock(uint32_t localIndex) const { return localIndex < _cells.size() && !_cells[localIndex].CanWalk(); }
  /// Cuts the base layers anew along the blocked cells.
  void UpdateLayers();

  void Clear();

 private:
  std::vector<Ref<ChunkLayer>> GetDirtyLayers() const;
  /// The connected pieces of the layer's free cells, each as a flag for every cell of the chunk.
  std::vector<std::array<bool, kChunkCells>> SplitLayer(const ChunkLayer& layer) const;

  uint32_t _chunkX;
  uint32_t _chunkZ;
  std::vector<Cell> _cells;
  std::vector<Ref<ChunkLayer>> _layers;
  size_t _originalLayerCount;
  std::vector<bool> _mask;
  std::array<std::array<uint8_t, CHUNK_SIZE>, 4> _edgeCosts{};
};

}  // namespace quorvel::nav
