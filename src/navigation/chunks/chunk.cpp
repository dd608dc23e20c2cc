/*
 * Groups the walkable cells of a chunk into connected layers and regroups them when blockers come
 * and go. Cells count their blockers; a layer combines its bit mask with those counts and the
 * cells' pass bits into one exit mask for each straight edge, and ANDing two facing exit masks
 * tells where neighbouring layers can be crossed. Adding or removing a blocker touches the cell's
 * count alone, so UpdateLayers has to run afterwards before layers and exits agree with the cells
 * again.
 */
#include "navigation/chunks/chunk.h"

#include <bitset>
#include <cmath>

#include "engine/base/log.h"

namespace quorvel::nav {

bool BitMask::SetMask(uint32_t index, bool value) {
  if (index / UINT_BIT >= _words.size()) return false;
  uint32_t& word = _words[index / UINT_BIT];
  word = (word & ~(1u << index % UINT_BIT)) | uint32_t{value} << index % UINT_BIT;
  return true;
}

bool BitMask::HaveIntersection(const BitMask& a, const BitMask& b) {
  if (a._words.size() != b._words.size()) return false;
  for (size_t i = 0; i < a._words.size(); ++i) {
    if (a._words[i] & b._words[i]) return true;
  }
  return false;
}

BitMask BitMask::ToMask(std::span<const bool> flags) {
  BitMask mask(static_cast<uint32_t>(flags.size()));
  for (uint32_t index = 0; index < flags.size(); ++index) {
    if (flags[index]) mask.SetMask(index, true);
  }
  return mask;
}

bool Cell::CanPass(EDir a, EDir b) const {
  const int bit = GetDir8Index(a, b);
  return bit >= 0 && OpenSteps() >> bit & 1;
}

// Writes the raw mask even while PASS_8 is off, so a diagonal set then takes effect once diagonals
// count again.
void Cell::SetPass(EDir a, EDir b, bool value) {
  if (const int bit = GetDir8Index(a, b); bit >= 0) passMask = (passMask & ~(1 << bit)) | value << bit;
}

uint8_t Cell::AddBlock() {
  if (_blockRef < UINT8_MAX) return ++_blockRef;
  Log::Warning("Cell::AddBlock BlockRef out of range {}", cellID);
  return _blockRef;
}

uint8_t Cell::RemoveBlock() {
  if (_blockRef > 0) return --_blockRef;
  Log::Warning("Cell::RemoveBlock BlockRef out of range {}", cellID);
  return _blockRef;
}

void ChunkLayer::UpdateEdgeMask(std::span<const Cell> cells) {
  if (cells.empty()) return Log::Error("chunk error");
  for (const EDir edge : kStraightDirs) {
    uint32_t exits = 0;
    for (uint32_t position = 0; position < CHUNK_SIZE; ++position) {
      // An exit needs a cell of this layer that is free of blockers and open outwards; exits at
      // positions 3 and 4 alone give 0b11000, or 24.
      const uint32_t index = EdgeCellIndex(edge, position);
      if (index < cells.size() && HasMask(index) && cells[index].CanWalk() && cells[index].CanPass(edge))
        exits |= 1 << position;
    }
    _edgeMask[static_cast<int>(edge)] = exits;
  }
}

EDir GetDir(const ChunkLayer& from, const ChunkLayer& to) {
  for (const EDir dir : kStraightDirs) {
    // At chunk 0 a step of -1 wraps to a huge unsigned value that no chunk coordinate equals, so
    // the border needs no test of its own.
    if (from.ChunkX() + OffsetOf(dir).x == to.ChunkX() && from.ChunkZ() + OffsetOf(dir).z == to.ChunkZ()) return dir;
  }
  return EDir::NONE;
}

uint32_t Crossings(const ChunkLayer& from, const ChunkLayer& to) {
  const EDir dir = GetDir(from, to);
  return from.EdgeMask(dir) & to.EdgeMask(GetOppositeDir(dir));
}

float LayerDistance(const ChunkLayer& a, const ChunkLayer& b) {
  const auto dx = static_cast<int>(a.ChunkX() - b.ChunkX());
  const auto dz = static_cast<int>(a.ChunkZ() - b.ChunkZ());
  return std::sqrt(static_cast<float>(dx * dx + dz * dz));
}

Chunk::Chunk(uint32_t chunkX, uint32_t chunkZ, std::vector<Cell> cells, std::vector<Ref<ChunkLayer>> layers,
             std::vector<bool> mask)
    : _chunkX(chunkX),
      _chunkZ(chunkZ),
      _cells(std::move(cells)),
      _layers(std::move(layers)),
      _originalLayerCount(_layers.size()),
      _mask(std::move(mask)) {
  for (const Ref<ChunkLayer>& layer : _layers) layer->UpdateEdgeMask(_cells);
  for (const EDir edge : kStraightDirs) {
    for (uint32_t position = 0; position < CHUNK_SIZE; ++position) {
      const uint32_t local = EdgeCellIndex(edge, position);
      _edgeCosts[static_cast<int>(edge)][position] = local < _cells.size() ? _cells[local].cost : UINT8_MAX;
    }
  }
}

ChunkLayer* Chunk::GetLayer(uint32_t localX, uint32_t localZ) const {
  for (const Ref<ChunkLayer>& layer : _layers) {
    if (!layer->IsDisable() && layer->HasMask(localX + CHUNK_SIZE * localZ)) return layer.Get();
  }
  return nullptr;
}

// Only the first blocker gives true: a second one leaves the cell as unwalkable as before.
bool Chunk::AddBlock(uint32_t localIndex) { return GetCell(localIndex) && _cells[localIndex].AddBlock() == 1; }
bool Chunk::RemoveBlock(uint32_t localIndex) { return GetCell(localIndex) && _cells[localIndex].RemoveBlock() == 0; }

void Chunk::UpdateLayers() {
  // Starts over from the base layers: the old pieces go, and without children each base layer is
  // enabled again.
  _layers.resize(_originalLayerCount);
  for (const Ref<ChunkLayer>& layer : _layers) layer->children.clear();
  // Walks a list of its own, since the pushes below may move the storage of _layers.
  for (const Ref<ChunkLayer>& layer : GetDirtyLayers()) {
    const std::vector<std::array<bool, kChunkCells>> pieces = SplitLayer(*layer);
    // A layer left in one piece, or with no free cell at all, stays enabled; its exits still
    // shrink in the last loop.
    if (pieces.size() <= 1) continue;
    for (const std::array<bool, kChunkCells>& piece : pieces) {
      // The id takes its index from the size before the push, so it names the slot that the piece
      // gets.
      _layers.push_back(MakeRef<ChunkLayer>(ToLayerID(_chunkX, _chunkZ, _layers.size()), BitMask::ToMask(piece)));
      layer->children.push_back(_layers.back());
    }
  }
  for (const Ref<ChunkLayer>& layer : _layers) layer->UpdateEdgeMask(_cells);
}

std::vector<Ref<ChunkLayer>> Chunk::GetDirtyLayers() const {
  std::vector<Ref<ChunkLayer>> dirty;
  for (const Ref<ChunkLayer>& layer : BaseLayers()) {
    uint32_t index = 0;
    while (index < kChunkCells && !(IsBlock(index) && layer->HasMask(index))) ++index;
    if (index < kChunkCells) dirty.push_back(layer);
  }
  return dirty;
}

// Cells that touch, even at a corner, are one piece here, whatever their pass bits say.
std::vector<std::array<bool, kChunkCells>> Chunk::SplitLayer(const ChunkLayer& layer) const {
  std::bitset<kChunkCells> left;
  for (uint32_t index = 0; index < kChunkCells && index < _cells.size(); ++index)
    left[index] = layer.HasMask(index) && !IsBlock(index);

  std::vector<std::array<bool, kChunkCells>> pieces;
  std::vector<uint32_t> pending;
  const auto take = [&](uint32_t index) {
    // Struck off when queued, not when visited, so no cell is queued twice.
    left[index] = false;
    pieces.back()[index] = true;
    pending.push_back(index);
  };
  for (uint32_t seed = 0; seed < kChunkCells; ++seed) {
    if (!left[seed]) continue;
    pieces.emplace_back();
    for (take(seed); !pending.empty();) {
      const uint32_t index = pending.back();
      pending.pop_back();
      for (const Offset2 offset : NEIGHBOR_OFFSET_8) {
        // Column and row are stepped apart: from index 16, one step left wraps x out of range
        // instead of reaching index 15 in the row before.
        const uint32_t x = index % CHUNK_SIZE + offset.x;
        const uint32_t z = index / CHUNK_SIZE + offset.z;
        if (x < CHUNK_SIZE && z < CHUNK_SIZE && left[x + z * CHUNK_SIZE]) take(x + z * CHUNK_SIZE);
      }
    }
  }
  return pieces;
}

void Chunk::Clear() {
  _layers.clear();
  // Must fall with the layers, since BaseLayers takes that many from their front.
  _originalLayerCount = 0;
  _cells.clear();
}

}  // namespace quorvel::nav
